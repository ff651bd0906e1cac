// The game's calls out to its page, each handed to the page's host object
// (host.js) when there is one, so the same build also loads without a page.
mergeInto(LibraryManager.library, {
  dulcora_host_frame: function (vertices, vertexCount, indices, indexCount, commands, commandCount, background,
                                boxes, boxCount) {
    var h = Module['host'];
    if (h) h.frame(vertices, vertexCount, indices, indexCount, commands, commandCount, background, boxes, boxCount);
  },
  dulcora_host_persist: function () {
    var h = Module['host'];
    if (h) h.persist();
  },
  dulcora_host_line: function (text) {
    var h = Module['host'];
    if (h) h.line(UTF8ToString(text));
  },
  dulcora_host_effect: function (name, nameLength, samples, count) {
    var h = Module['host'];
    if (h) h.effect(UTF8ToString(name, nameLength), samples, count);
  },
  dulcora_host_sound_switched: function () {
    var h = Module['host'];
    if (h) h.soundSwitched();
  },
});
