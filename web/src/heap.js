// Calls handed to the module as text on its heap. The module's own string
// passing copies a text onto its stack, which a host's form or one long text
// (a caption of megabytes) overflows.

// Plays the calls `text` (a JSON array of calls) on the form `handle`; the
// results as the module writes them, a JSON array.
export function playText(module, handle, text) {
  const size = module.lengthBytesUTF8(text) + 1;
  const at = module._malloc(size);
  if (!at) throw new RangeError('the calls do not fit in the module\'s memory');
  try {
    module.stringToUTF8(text, at, size);
    return module.UTF8ToString(module._paperlet_play(handle, at));
  } finally {
    module._free(at);
  }
}
