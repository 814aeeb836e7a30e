// The page's side of the browser backend for the test programs under node:
// no elements, nothing measured, and texts read under the English rules of
// web/src/locale.js, which node's Intl has.
Module.paperletDom = function () { return 0; };
Module.paperletLocale = function (op, tag, text) {
  return Module.paperletLocaleRules ? Module.paperletLocaleRules(op, tag || 'en-US', text) : { status: 1, value: 0 };
};
// Node's own fetch does not read files: the module is read here instead.
Module.wasmBinary = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
