// The page's side of the browser backend for the test programs under node:
// no elements, nothing measured, and the locale rules of web/src/locale.js
// through node's Intl, which has the same locale data as a browser's.
Module.paperletDom = function () { return 0; };
// Node's own fetch does not read files: the module is read here instead.
Module.wasmBinary = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
// locale.js is an ES module: it is loaded before the program starts.
Module.preRun = (Module.preRun || []).concat(function () {
  var path = process.env.PAPERLET_WEB_LOCALE ||
    require('path').join(__dirname, '..', 'web', 'src', 'locale.js');
  addRunDependency('paperlet-locale');
  import(require('url').pathToFileURL(path).href).then(function (m) {
    Module.paperletLocaleRules = m.localeRules;
    removeRunDependency('paperlet-locale');
  }, function (e) {
    console.error('web/src/locale.js did not load: ' + e);
    process.exit(1);
  });
});
