// The page around the game: it keeps the progress in the browser's storage,
// draws the game's frames with WebGL, turns the page's pointer, keys and size
// into the game's, plays its sound through Web Audio, and, with ?test=1,
// offers the runner's commands to a test as the global `dulcora`.
(function () {
  'use strict';

  var params = new URLSearchParams(location.search);
  var testMode = params.get('test') === '1';
  var tr = window.DulcoraText ? DulcoraText.tr : function (t) { return t; };  // web/text.js
  var canvas = document.getElementById('game');
  var DATA = '/data';
  var WASM = 'dulcora.wasm';  // the build writes the name with the file's hash
  var STORE = 'dulcora:';  // browser storage key prefix, before a file name of the data folder
  var M = null;            // the game's module once loaded

  // ---------------------------------------------------------------- storage
  // The data folder (save file, event record, device id) lives in memory while
  // the page runs and in localStorage between visits. Every batch of frames
  // that wrote a file copies it over before the page can do anything else, so
  // closing the tab right after a win keeps the win.
  var saved = new Map();  // file name -> contents as stored
  var lastCheck = 0;
  var storageWarned = false;
  // Whether the game may have written the data folder since the last look:
  // the file system's own calls that change a file set it, so a batch of
  // frames that wrote nothing costs no look at the folder.
  var dataTouched = true;

  function watchWrites(FS) {
    dataTouched = true;  // a game started afresh looks once
    function inData(path) {
      // A path the game gave relative to its working folder is taken as possibly there.
      return typeof path !== 'string' || path.charAt(0) !== '/' || path === DATA || path.indexOf(DATA + '/') === 0;
    }
    function wrap(name, touches) {
      var call = FS[name];
      if (typeof call !== 'function') { dataTouched = null; return; }  // unknown: look every time
      FS[name] = function () {
        if (dataTouched === false && touches.apply(null, arguments)) dataTouched = true;
        return call.apply(this, arguments);
      };
    }
    var byStream = function (stream) { return !stream || inData(stream.path); };
    var byPaths = function (a, b) { return inData(a) || (typeof b === 'string' && inData(b)); };
    // open also creates and truncates; write and truncate change content; the rest names and links.
    wrap('open', function (path, flags) { return (typeof flags === 'number' ? (flags & 3) !== 0 : true) && inData(path); });
    wrap('write', byStream);
    wrap('ftruncate', function () { return true; });
    wrap('truncate', byPaths);
    ['rename', 'unlink', 'rmdir', 'mkdir', 'symlink', 'mknod'].forEach(function (name) { wrap(name, byPaths); });
  }

  function bytesToBinary(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 8192)
      s += String.fromCharCode.apply(null, bytes.subarray(i, Math.min(bytes.length, i + 8192)));
    return s;
  }
  function binaryToBytes(s) {
    var b = new Uint8Array(s.length);
    for (var i = 0; i < s.length; ++i) b[i] = s.charCodeAt(i) & 255;
    return b;
  }
  function warnStorage(e) {
    if (storageWarned) return;
    storageWarned = true;
    console.warn('dulcora: the browser refused to keep progress (' + (e && e.message) + '); play goes on');
  }

  function restore(FS) {
    saved.clear();  // a game started again (its tab plays once more) reads everything afresh
    try { FS.mkdir(DATA); } catch (e) { /* already there */ }
    var store;
    try { store = window.localStorage; } catch (e) { warnStorage(e); return; }
    for (var i = 0; i < store.length; ++i) {
      var key = store.key(i);
      if (!key || key.indexOf(STORE) !== 0) continue;
      var name = key.slice(STORE.length);
      if (!name || name.indexOf('/') >= 0 || name === '.' || name === '..') continue;
      var value = store.getItem(key);
      FS.writeFile(DATA + '/' + name, binaryToBytes(value));
      saved.set(name, value);
    }
  }

  // `always`: look even though no write was seen (the page is going).
  function persist(always) {
    if (!M || (dataTouched === false && !always)) return;
    if (dataTouched !== null) dataTouched = false;
    var FS = M.FS;
    var now = Date.now();
    var names;
    try { names = FS.readdir(DATA); } catch (e) { return; }
    var present = new Set();
    for (var i = 0; i < names.length; ++i) {
      var name = names[i];
      if (name === '.' || name === '..') continue;
      var path = DATA + '/' + name, st;
      try { st = FS.stat(path); } catch (e) { continue; }
      if (!FS.isFile(st.mode)) continue;
      present.add(name);
      // A file last written before the previous look has not changed since.
      if (saved.has(name) && st.mtime.getTime() < lastCheck) continue;
      var value = bytesToBinary(FS.readFile(path));
      if (saved.get(name) === value) continue;
      // Another tab's newer progress is never overwritten (web/tabs.js).
      if (window.DulcoraTabs && !DulcoraTabs.mayStore(STORE + name, value)) continue;
      try {
        localStorage.setItem(STORE + name, value);
        saved.set(name, value);
      } catch (e) { warnStorage(e); }
    }
    saved.forEach(function (_, name) {
      if (present.has(name)) return;
      try { localStorage.removeItem(STORE + name); } catch (e) { warnStorage(e); }
      saved.delete(name);
    });
    lastCheck = now;
  }

  // ---------------------------------------------------------------- drawing
  var gl = null, colourProgram = null, textProgram = null;
  var vertexBuffer, indexBuffer, quadBuffer;
  var textCache = new Map();  // "size|text" -> {texture, width, height, used}
  var frameNumber = 0;
  var drawCalls = 0;  // in the last frame shown
  var filled = {last: 0, all: 0};  // pixels drawn in the last frame shown, and in all of them
  var firstFrameAt = 0;
  var missingPictures = new Set();
  var textCanvas = document.createElement('canvas');
  var textContext = textCanvas.getContext('2d');
  var FONT = '"WenQuanYi Micro Hei", "Noto Sans CJK SC", "PingFang SC", "Hiragino Sans", "Microsoft YaHei", sans-serif';

  function shader(type, source) {
    var s = gl.createShader(type);
    gl.shaderSource(s, source);
    gl.compileShader(s);
    if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
    return s;
  }
  function program(vs, fs, attributes) {
    var p = gl.createProgram();
    gl.attachShader(p, shader(gl.VERTEX_SHADER, vs));
    gl.attachShader(p, shader(gl.FRAGMENT_SHADER, fs));
    attributes.forEach(function (name, i) { gl.bindAttribLocation(p, i, name); });
    gl.linkProgram(p);
    if (!gl.getProgramParameter(p, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(p));
    return p;
  }

  function setUpGl() {
    // The canvas keeps its last frame: a new one is drawn only where it differs.
    var options = {alpha: false, antialias: true, depth: false, stencil: false, premultipliedAlpha: true,
                   preserveDrawingBuffer: true};
    gl = canvas.getContext('webgl2', options);
    if (!gl) {
      gl = canvas.getContext('webgl', options);
      // Meshes are indexed with 32-bit numbers.
      if (gl && !gl.getExtension('OES_element_index_uint')) gl = null;
    }
    if (!gl) throw new Error(tr('this browser cannot draw with WebGL'));
    var screenVs = 'uniform vec2 uScale;\n' +
      'vec4 place(vec2 p) { return vec4(p * uScale + vec2(-1.0, 1.0), 0.0, 1.0); }\n';
    colourProgram = program(
      'attribute vec2 aPos; attribute vec4 aColour; varying vec4 vColour;\n' + screenVs +
      'void main() { gl_Position = place(aPos); vColour = aColour; }',
      'precision mediump float; varying vec4 vColour; void main() { gl_FragColor = vColour; }',
      ['aPos', 'aColour']);
    textProgram = program(
      'attribute vec2 aPos; attribute vec2 aUv; varying vec2 vUv;\n' + screenVs +
      'void main() { gl_Position = place(aPos); vUv = aUv; }',
      'precision mediump float; varying vec2 vUv; uniform sampler2D uTexture; uniform vec4 uTint;\n' +
      'void main() { vec4 t = texture2D(uTexture, vUv); gl_FragColor = vec4(uTint.rgb * t.rgb, uTint.a * t.a); }',
      ['aPos', 'aUv']);
    colourProgram.scale = gl.getUniformLocation(colourProgram, 'uScale');
    textProgram.scale = gl.getUniformLocation(textProgram, 'uScale');
    textProgram.tint = gl.getUniformLocation(textProgram, 'uTint');
    textProgram.texture = gl.getUniformLocation(textProgram, 'uTexture');
    vertexBuffer = gl.createBuffer();
    indexBuffer = gl.createBuffer();
    quadBuffer = gl.createBuffer();
    gl.enable(gl.BLEND);
    // As the desktop blends: colour by source alpha, coverage added up.
    gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
  }

  // A phone may take the GPU away from a page in the background; when it
  // gives it back, everything is made again and the frame drawn anew.
  canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); gl = null; });
  canvas.addEventListener('webglcontextrestored', function () {
    textCache.clear();
    try { setUpGl(); } catch (e) { fail(e.message); return; }
    if (M) M._web_redraw();
  });

  // A text run painted once by the browser (so every script the browser knows
  // shows, "天" included) in white, tinted when drawn.
  function textPicture(text, size) {
    var key = size + '|' + text;
    var t = textCache.get(key);
    if (t) { t.used = frameNumber; return t; }
    textContext.font = size + 'px ' + FONT;
    var m = textContext.measureText(text);
    var ascent = m.fontBoundingBoxAscent || size * 0.95, descent = m.fontBoundingBoxDescent || size * 0.25;
    var w = Math.max(1, Math.ceil(m.width)), h = Math.max(1, Math.ceil(ascent + descent));
    textCanvas.width = w;
    textCanvas.height = h;
    textContext.font = size + 'px ' + FONT;
    textContext.fillStyle = '#fff';
    textContext.textBaseline = 'alphabetic';
    textContext.clearRect(0, 0, w, h);
    textContext.fillText(text, 0, Math.round(ascent));
    var texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, textCanvas);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    t = {texture: texture, width: w, height: h, used: frameNumber};
    textCache.set(key, t);
    return t;
  }
  function trimTextCache() {
    if (textCache.size <= 256) return;
    // Texts not shown for a while make room; the current frame's stay.
    textCache.forEach(function (t, key) {
      if (t.used < frameNumber - 120) { gl.deleteTexture(t.texture); textCache.delete(key); }
    });
  }

  function colourOf(packed) {
    return [(packed & 255) / 255, ((packed >>> 8) & 255) / 255, ((packed >>> 16) & 255) / 255, ((packed >>> 24) & 255) / 255];
  }

  // One frame of the game: the shared mesh uploaded once and drawn in runs
  // between the texts, which are quads uploaded together. 12 slots per command:
  // mesh [0, first index, end index]; text [1, text, length, x, y, size, colour,
  // align, baseline]; picture [2, name, length, ...] (the game paints all its own).
  // It is drawn over the last frame only inside the boxes (x0, y0, x1, y1 each,
  // y down), each cleared and drawn afresh, scissored.
  var KIND_MESH = 0, KIND_TEXT = 1;
  function frame(vertices, vertexCount, indices, indexCount, commands, commandCount, background, boxes, boxCount) {
    if (!gl) return;
    ++frameNumber;
    drawCalls = 0;
    var heapU8 = M.HEAPU8, heap32 = M.HEAP32, heapF32 = M.HEAPF32;
    var w = canvas.width, h = canvas.height;
    gl.viewport(0, 0, w, h);
    var bg = colourOf(background);
    gl.clearColor(bg[0], bg[1], bg[2], 1);

    // Texts first become quads, all in one buffer.
    var quads = [], texts = {};
    for (var c = 0; c < commandCount; ++c) {
      var s = (commands >> 2) + c * 12;
      if (heap32[s] !== KIND_TEXT) continue;
      var colour = heap32[s + 6];
      var size = Math.round(heapF32[s + 5]);
      var x = heapF32[s + 3], y = heapF32[s + 4];
      if (((colour >>> 24) & 255) === 0 || !(size > 0) || !isFinite(x) || !isFinite(y)) continue;
      var text = M.UTF8ToString(heap32[s + 1], heap32[s + 2]);
      if (!text) continue;
      var t = textPicture(text, size);
      var align = heap32[s + 7], baseline = heap32[s + 8];
      if (align === 1) x -= t.width / 2;
      if (align === 2) x -= t.width;
      if (baseline === 1) y -= t.height / 2;
      if (baseline === 2) y -= t.height;
      x = Math.round(x);
      y = Math.round(y);
      var x1 = x + t.width, y1 = y + t.height;
      var quadNumber = quads.length / 24;
      quads.push(x, y, 0, 0, x1, y, 1, 0, x, y1, 0, 1, x, y1, 0, 1, x1, y, 1, 0, x1, y1, 1, 1);
      texts[c] = {index: quadNumber, picture: t, colour: colourOf(colour)};
    }

    if (vertexCount > 0 && indexCount > 0) {
      gl.bindBuffer(gl.ARRAY_BUFFER, vertexBuffer);
      gl.bufferData(gl.ARRAY_BUFFER, heapU8.subarray(vertices, vertices + vertexCount * 12), gl.STREAM_DRAW);
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indexBuffer);
      gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, heapU8.subarray(indices, indices + indexCount * 4), gl.STREAM_DRAW);
    }
    if (quads.length) {
      gl.bindBuffer(gl.ARRAY_BUFFER, quadBuffer);
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(quads), gl.STREAM_DRAW);
    }

    var current = null;
    filled.last = 0;
    gl.enable(gl.SCISSOR_TEST);
    for (var b = 0; b < boxCount; ++b) {
      var q = (boxes >> 2) + b * 4;
      var x0 = Math.max(0, heap32[q]), y0 = Math.max(0, heap32[q + 1]);
      var x1 = Math.min(w, heap32[q + 2]), y1 = Math.min(h, heap32[q + 3]);
      if (x1 <= x0 || y1 <= y0) continue;
      gl.scissor(x0, h - y1, x1 - x0, y1 - y0);  // WebGL counts rows from the bottom
      gl.clear(gl.COLOR_BUFFER_BIT);
      drawCommands();
      filled.last += (x1 - x0) * (y1 - y0);
    }
    gl.disable(gl.SCISSOR_TEST);
    filled.all += filled.last;
    finishFrame();

    function use(p) {
      if (current === p) return;
      current = p;
      gl.useProgram(p);
      gl.uniform2f(p.scale, 2 / w, -2 / h);
      if (p === colourProgram) {
        gl.bindBuffer(gl.ARRAY_BUFFER, vertexBuffer);
        gl.enableVertexAttribArray(0);
        gl.enableVertexAttribArray(1);
        gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 12, 0);
        gl.vertexAttribPointer(1, 4, gl.UNSIGNED_BYTE, true, 12, 8);
      } else {
        gl.bindBuffer(gl.ARRAY_BUFFER, quadBuffer);
        gl.enableVertexAttribArray(0);
        gl.enableVertexAttribArray(1);
        gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 16, 0);
        gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 16, 8);
        gl.uniform1i(p.texture, 0);
      }
    }
    function drawCommands() {
      for (var c = 0; c < commandCount; ++c) {
        var s = (commands >> 2) + c * 12;
        var kind = heap32[s];
        if (kind === KIND_MESH) {
          var first = heap32[s + 1], end = heap32[s + 2];
          if (end <= first) continue;
          use(colourProgram);
          gl.drawElements(gl.TRIANGLES, end - first, gl.UNSIGNED_INT, first * 4);
          ++drawCalls;
        } else if (kind === KIND_TEXT) {
          var run = texts[c];
          if (!run) continue;
          use(textProgram);
          gl.activeTexture(gl.TEXTURE0);
          gl.bindTexture(gl.TEXTURE_2D, run.picture.texture);
          gl.uniform4f(textProgram.tint, run.colour[0], run.colour[1], run.colour[2], run.colour[3]);
          gl.drawArrays(gl.TRIANGLES, run.index * 6, 6);
          ++drawCalls;
        } else {
          var name = M.UTF8ToString(heap32[s + 1], heap32[s + 2]);
          if (!missingPictures.has(name)) {
            missingPictures.add(name);
            line('log: picture: no picture named "' + name + '"');
          }
        }
      }
    }
  }

  function finishFrame() {
    trimTextCache();
    if (rehearseAfterFrame) {
      rehearseAfterFrame = false;
      rehearse(M);
    }
    if (!firstFrameAt) {
      firstFrameAt = performance.now();
      document.documentElement.setAttribute('data-first-frame-ms', String(Math.round(firstFrameAt)));
      document.documentElement.setAttribute('data-first-frame-screen', M.UTF8ToString(M._web_screen()));
      var loading = document.getElementById('loading');
      if (loading) loading.remove();
    }
  }

  function line(text) {
    if (!testMode) console.log(text);
  }

  // ---------------------------------------------------------------- size
  // The game fills any screen from a tall phone (9:21) to a wide desktop
  // (21:9), as the desktop window does (the room shows more wall or more
  // street, the board and the counter whole); past those it stands between
  // dark bars. It draws at the device's own pixels, up to 3 a CSS pixel, and
  // no button shows smaller than a fingertip.
  var TALLEST = 9 / 21, WIDEST = 21 / 9, SHARPEST = 3, FINGER = 44;  // FINGER: CSS pixels
  var layoutWanted = true;
  var minButton = FINGER;  // in drawing pixels
  function layout() {
    layoutWanted = false;
    var vw = Math.max(1, window.innerWidth), vh = Math.max(1, window.innerHeight);
    var cssW = vw, cssH = vh;
    if (vw / vh > WIDEST) cssW = Math.round(vh * WIDEST);
    else if (vw / vh < TALLEST) cssH = Math.round(vw / TALLEST);
    var ratio = Math.min(window.devicePixelRatio || 1, SHARPEST);
    var w = Math.max(16, Math.round(cssW * ratio)), h = Math.max(16, Math.round(cssH * ratio));
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    minButton = FINGER * w / cssW;
    if (M) M._web_resize(w, h, minButton);
  }
  function wantLayout() { layoutWanted = true; wake(); }
  window.addEventListener('resize', wantLayout);
  window.addEventListener('orientationchange', wantLayout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', wantLayout);

  // ---------------------------------------------------------------- sound
  // Web Audio opens on the first user activation (a lift, a click, a key: a
  // touch going down is none, and a context made then is refused) and then
  // plays everything itself, so sound costs this thread nothing while it
  // plays. The tune's loop is made once, a piece at a time while the page is
  // idle, into a buffer that a looping source plays; each effect becomes a
  // buffer the first time it plays and sounds through a source of its own
  // (the oldest of too many gives way). Switched off, the tune and the
  // effects fade as the desktop's mixer fades them; the tune holds its place
  // and goes on from there when switched on again.
  var audio = null;
  var FADE = 0.02;    // seconds, the desktop mixer's fade
  var MAX_VOICES = 8;
  var PIECE = 2048;   // tune samples made a call (whole blocks of the maker's 256: the cheapest calls)
  var SLICE_MS = 3;   // the most one task spends making the sound, so input waits no longer
  var FRAME_SLICE_MS = 8;  // the most it spends of an idle time between frames (input waits for the frame anyway)

  // The next piece of the sound's making: while frames are drawn, in the idle
  // time after one; at rest, in a task of its own at once (idle callbacks come
  // one an idle period, up to 50 ms apart, and would spread a few milliseconds
  // of work over a second).
  var soundTasks = window.MessageChannel ? new MessageChannel() : null, soundTask = null;
  if (soundTasks) soundTasks.port1.onmessage = function () { var t = soundTask; soundTask = null; if (t) t(); };
  function whenIdle(a, work) {
    if (!frameAsked && soundTasks) {
      soundTask = function () { work(a, null); };
      soundTasks.port2.postMessage(0);
    } else if (window.requestIdleCallback) requestIdleCallback(function (deadline) { work(a, deadline); }, {timeout: 500});
    else setTimeout(function () { work(a, null); }, 0);
  }
  // Made for the context `a` alone: a game handed to another tab and back starts afresh.
  function makeSound(a, deadline) {
    if (!M || a !== audio || a.tune) return;
    var began = performance.now();
    var idleTime = deadline && !deadline.didTimeout;
    function timeLeft() {
      var left = (idleTime ? FRAME_SLICE_MS : SLICE_MS) - (performance.now() - began);
      return idleTime ? Math.min(left, deadline.timeRemaining()) : left;
    }
    // The effects first, then the tune, as much as the slice has time for.
    while (timeLeft() > 0 && a.made < a.tuneLength) {
      if (M._web_audio_prepare()) continue;
      var n = Math.min(PIECE, a.tuneLength - a.made);
      var p = M._web_audio_tune(a.made, n);
      if (!p) return;
      a.making.copyToChannel(M.HEAPF32.subarray(p >> 2, (p >> 2) + n), 0, a.made);
      a.made += n;
    }
    if (a.made < a.tuneLength) { whenIdle(a, makeSound); return; }
    a.tune = a.making;
    followSwitches();
  }

  function fadeTo(param, value, now) {
    if (param.cancelAndHoldAtTime) param.cancelAndHoldAtTime(now);
    else { param.cancelScheduledValues(now); param.setValueAtTime(param.value, now); }
    param.linearRampToValueAtTime(value, now + FADE);
  }
  // Seconds into the tune's loop at context time t, for the source playing.
  function loopPlace(a, t) {
    var length = a.tune.duration;
    return ((t - a.loopStart) % length + length) % length;
  }
  function tunePlace(a) {
    return a.source && !a.stopping ? loopPlace(a, a.context.currentTime) : a.heldAt;
  }
  function followSwitches() {
    var a = audio;
    if (!M || !a) return;
    var f = M._web_sound(), now = a.context.currentTime;
    var musicOn = (f & 2) !== 0, effectsOn = (f & 4) !== 0;
    fadeTo(a.effects.gain, effectsOn ? 1 : 0, now);
    if (!effectsOn) a.voices.splice(0).forEach(function (v) { v.stop(now + FADE); });
    if (!a.tune) return;  // it starts once made
    if (musicOn) {
      if (a.stopping) { clearTimeout(a.stopping); a.stopping = 0; }  // back on during the fade
      if (!a.source) {
        var s = a.context.createBufferSource();
        s.buffer = a.tune;
        s.loop = true;
        s.connect(a.music);
        s.start(now, a.heldAt);
        a.source = s;
        a.loopStart = now - a.heldAt;
      }
      fadeTo(a.music.gain, 1, now);
    } else if (a.source && !a.stopping) {
      fadeTo(a.music.gain, 0, now);
      // Silent from the fade's end: it goes on from there.
      a.heldAt = loopPlace(a, now + FADE);
      var source = a.source;
      a.stopping = setTimeout(function () {
        source.stop();
        if (a.source === source) { a.source = null; a.stopping = 0; }
      }, FADE * 1000 + 30);
    }
  }
  function playEffect(name, samples, count) {
    var a = audio;
    if (!M || !a) return;
    var buffer = a.buffers.get(name);
    if (!buffer) {
      buffer = a.context.createBuffer(1, count, a.context.sampleRate);
      buffer.copyToChannel(M.HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
      a.buffers.set(name, buffer);
    }
    var s = a.context.createBufferSource();
    s.buffer = buffer;
    s.connect(a.effects);
    s.onended = function () {
      var i = a.voices.indexOf(s);
      if (i >= 0) a.voices.splice(i, 1);
    };
    s.start();
    a.voices.push(s);
    ++a.effectsPlayed;
    if (a.voices.length > MAX_VOICES) a.voices.shift().stop();
  }
  function startAudio() {
    if (!M) return;
    if (audio) {
      if (audio.context.state === 'suspended' && !document.hidden) audio.context.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      var context = new Context({latencyHint: 'interactive'});
      M._web_audio_start(context.sampleRate);
      var music = context.createGain(), effects = context.createGain();
      music.gain.value = 0;  // the tune fades in
      music.connect(context.destination);
      effects.connect(context.destination);
      var length = M._web_audio_tune_length();
      audio = {context: context, music: music, effects: effects, voices: [], buffers: new Map(), effectsPlayed: 0,
               tuneLength: length, made: 0, making: context.createBuffer(1, length, context.sampleRate), tune: null,
               source: null, loopStart: 0, heldAt: 0, stopping: 0};
      followSwitches();
      context.resume();
      whenIdle(audio, makeSound);
    } catch (e) {
      console.warn('dulcora: no sound (' + e.message + ')');
    }
  }
  // Saves are written as they happen; this only makes sure once more as the page goes.
  window.addEventListener('pagehide', function () { persist(true); });
  document.addEventListener('visibilitychange', function () {
    if (!document.hidden) wake();
    if (!audio) return;
    if (document.hidden) audio.context.suspend(); else audio.context.resume();
  });

  // ---------------------------------------------------------------- input
  // Pointer events carry mouse, pen and touch alike; the first finger down
  // plays and the others are ignored until it lifts. Touches are kept from
  // scrolling, zooming, selecting and from making mouse events of their own.
  var playing = null;  // the pointer id that plays
  function toDrawing(e) {
    var r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / Math.max(1, r.width),
            (e.clientY - r.top) * canvas.height / Math.max(1, r.height)];
  }
  function send(kind, e) {
    if (!M) return;
    wake();
    var p = toDrawing(e);
    M._web_pointer(kind, p[0], p[1]);
  }
  canvas.addEventListener('pointerdown', function (e) {
    e.preventDefault();
    if (playing !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
    playing = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* not capturable */ }
    send(0, e);
    // Stepped and drawn at once: the press shows without waiting for the next animation frame.
    if (M) M._web_tick(performance.now(), atRest ? 1 : 0, 1);
  });
  canvas.addEventListener('pointermove', function (e) {
    if (e.pointerId === playing || (playing === null && e.pointerType === 'mouse')) send(1, e);
  });
  function lift(kind) {
    return function (e) {
      if (e.pointerId !== playing) return;
      playing = null;
      send(kind, e);
      // A dragged cake let go is shown landing at once, as a press is.
      if (M) M._web_tick(performance.now(), atRest ? 1 : 0, 1);
    };
  }
  canvas.addEventListener('pointerup', lift(2));
  canvas.addEventListener('pointercancel', lift(3));
  // Sound opens after the event that let it, so the game's input is handed over first.
  ['pointerup', 'touchend', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function (e) { if (e.isTrusted) setTimeout(startAudio, 0); }, true);
  });
  function block(e) { if (e.cancelable) e.preventDefault(); }
  ['touchstart', 'touchmove', 'touchend', 'touchcancel', 'gesturestart', 'dblclick', 'contextmenu',
   'selectstart'].forEach(function (type) {
    document.addEventListener(type, block, {passive: false});
  });
  window.addEventListener('keydown', function (e) {
    if (e.repeat || !M || e.ctrlKey || e.metaKey || e.altKey) return;
    var k = e.key.toUpperCase();
    if (k !== 'R' && k !== 'S') return;
    withText(k, function (p) { M._web_key(p); });
    wake();
  });

  // ---------------------------------------------------------------- start
  function withText(text, use) {
    var size = M.lengthBytesUTF8(text) + 1;
    var p = M._malloc(size);
    try {
      M.stringToUTF8(text, p, size);
      return use(p);
    } finally {
      M._free(p);
    }
  }

  // While anything moves the game is stepped every animation frame. At rest
  // the page asks for none: it sets one timer, for the game's next timed
  // event (then steps all the time that passed, so the game's timers keep
  // their time), and wakes at once on input or a resize.
  var frameAsked = false, restTimer = 0, atRest = false;
  var restWake = null;  // the page's clock when the timer set at rest is due; null while none is
  var restPlan = null;  // for a test: the last timer set at rest, with the game's clock and next event then
  function wake() {
    if (!M || frameAsked) return;
    if (restTimer) { clearTimeout(restTimer); restTimer = 0; restWake = null; }
    frameAsked = true;
    requestAnimationFrame(loop);
  }
  function loop(now) {
    frameAsked = false;
    if (!M) return;  // the game went to another tab
    if (layoutWanted) layout();
    var restMs = M._web_tick(now, atRest ? 1 : 0, 0);
    atRest = restMs >= 0;
    if (!atRest) {
      frameAsked = true;
      requestAnimationFrame(loop);
    } else if (isFinite(restMs)) {
      // A millisecond over, so the step with the event is owed when the timer runs.
      var ms = Math.ceil(restMs) + 1;
      restWake = performance.now() + ms;
      if (testMode) restPlan = {ms: restMs, time: M._web_game_time(), next: M._web_next_timed_event()};
      restTimer = setTimeout(function () { restTimer = 0; restWake = null; loop(performance.now()); }, ms);
    }
  }

  function fail(message) {
    var loading = document.getElementById('loading');
    if (loading) loading.textContent = message;
    console.error('dulcora: ' + message);
  }

  var host = {frame: frame, persist: persist, line: line, effect: playEffect, soundSwitched: followSwitches};
  function startGame() { createDulcora({
    host: host,
    preRun: [function (m) { restore(m.FS); watchWrites(m.FS); }],
    locateFile: function (path, prefix) { return prefix + (path === 'dulcora.wasm' ? WASM : path); },
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
  }).then(function (module) {
    M = module;
    rehearseAfterFrame = true;
    // Sized first: a WebGL canvas resized after its context was made allocates its buffers again.
    layout();
    try { setUpGl(); } catch (e) { fail(e.message); return; }
    withText(params.get('lang') || navigator.language || '', function (p) { M._web_language(p); });
    var level = params.get('level') || '';
    var seed = params.get('seed');
    var touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    var refused = M.UTF8ToString(withText(level, function (p) {
      return M._web_start(p, seed === null ? 0 : Number(seed), seed === null || !(Number(seed) >= 0) ? 0 : 1,
                          testMode ? 1 : 0, touch ? 1 : 0, canvas.width, canvas.height, minButton);
    }));
    if (refused) { fail(refused); return; }
    if (!touch) canvas.style.cursor = 'none';  // the game draws its own
    if (testMode) window.dulcora = testHooks();
    loop(performance.now());  // the first step at once, not at the next animation frame
  }, function (e) { fail(tr('the game did not load: %s', e)); }); }
  // Once the game's first frame is shown, a first pick, move and drag are
  // played once, unseen, a stage each idle moment, so that the browser has
  // compiled their code before the player's first one (WebGame's rehearsal).
  function rehearse(game) {
    rehearsal = {stages: [], over: false};
    var idle = window.requestIdleCallback || function (f) { return setTimeout(f, 50); };
    idle(function next(deadline) {
      var more = true;
      // Stages while the idle moment lasts (most take a millisecond or two).
      do {
        if (M !== game) return;  // the game went to another tab
        var began = performance.now();
        more = game._web_rehearse();
        if (testMode) rehearsal.stages.push(performance.now() - began);
      } while (more && deadline && !deadline.didTimeout && deadline.timeRemaining() > 4);
      if (more) idle(next, {timeout: 1000}); else rehearsal.over = true;
    }, {timeout: 1000});
  }
  var rehearsal = {stages: [], over: false};  // for a test: what each stage took
  var rehearseAfterFrame = false;  // a game just started: the rehearsal waits for its first frame

  // One tab plays at a time (web/tabs.js); the one that hands over saves first.
  function stopGame() {
    persist(true);
    M = null;
    if (testMode) window.dulcora = undefined;
    if (audio) {
      clearTimeout(audio.stopping);
      audio.context.close();
      audio = null;
    }
  }
  if (window.DulcoraTabs) DulcoraTabs.start(startGame, stopGame); else startGame();

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('dulcora: no offline copy (' + e.message + ')');
    });
  }

  // ---------------------------------------------------------------- test hooks
  function testHooks() {
    function text(p) { return M.UTF8ToString(p); }
    // "x y" in drawing pixels to [x, y] in CSS pixels of the page.
    function toPage(t) {
      var d = t.split(' ').map(Number);
      var r = canvas.getBoundingClientRect();
      return [r.left + d[0] * r.width / canvas.width, r.top + d[1] * r.height / canvas.height];
    }
    return {
      frames: function (n) { M._web_frames(Math.max(0, n | 0)); },
      // Game seconds, stepped as the runner's wait steps them.
      wait: function (seconds) { M._web_wait(Number(seconds)); },
      // The centre of cell (x, y) in CSS pixels of the page.
      // Off the board it is refused as the runner refuses it.
      where: function (x, y) {
        var t = text(M._web_where(x | 0, y | 0));
        if (!t) throw new Error('cell (' + x + ', ' + y + ') is not on the board');
        return toPage(t);
      },
      // Where a finger would press that on-screen button, in CSS pixels; null when it is not shown.
      buttonCentre: function (name) {
        var t = withText(String(name), function (p) { return text(M._web_button_centre(p)); });
        return t ? toPage(t) : null;
      },
      // The sound: Web Audio's state ("off" before the first tap) and the switches it follows.
      sound: function () {
        var f = M._web_sound();
        return {audio: (f & 1) && audio !== null ? audio.context.state : 'off', music: (f & 2) !== 0,
                effects: (f & 4) !== 0};
      },
      // Every button shown, as {name: [left, top, width, height]} in CSS pixels.
      buttons: function () {
        var out = {};
        text(M._web_buttons()).split('\n').forEach(function (l) {
          var f = l.split(' ');
          if (f.length !== 5) return;
          var a = toPage(f[1] + ' ' + f[2]), b = toPage((+f[1] + +f[3]) + ' ' + (+f[2] + +f[4]));
          out[f[0]] = [a[0], a[1], b[0] - a[0], b[1] - a[1]];
        });
        return out;
      },
      // How far the tune's loop is made (0 to 1), whether it plays ("playing"), is held
      // silent ("held") or not made yet ("making"), where in its loop it is (seconds),
      // and how many effects have been played.
      tune: function () {
        if (!audio) return {made: 0, state: 'off', at: 0, effectsPlayed: 0};
        return {made: audio.tuneLength ? audio.made / audio.tuneLength : 0,
                state: !audio.tune ? 'making' : audio.source && !audio.stopping ? 'playing' : 'held',
                at: audio.tune ? tunePlace(audio) : 0, effectsPlayed: audio.effectsPlayed};
      },
      button: function (name) { return withText(String(name), function (p) { return M._web_button(p); }) === 1; },
      state: function () { return text(M._web_state()); },
      code: function () { return text(M._web_code()); },
      screen: function () { return text(M._web_screen()); },
      log: function () {
        var t = text(M._web_log());
        return t ? t.slice(0, -1).split('\n') : [];
      },
      // What the page keeps in the browser's storage, by file name.
      stored: function () {
        var out = {};
        saved.forEach(function (v, k) { out[k] = v; });
        return out;
      },
      framesShown: function () { return frameNumber; },
      // The milliseconds each stage of the rehearsal of a first move took, and whether it is over.
      rehearsal: function () { return {stages: rehearsal.stages.slice(), over: rehearsal.over}; },
      // The game's clock and its next timed event (game seconds, null when nothing is timed), whether
      // the page has asked for an animation frame, and in how many ms its timer at rest wakes it (null: none set).
      clock: function () {
        var next = M._web_next_timed_event();
        return {time: M._web_game_time(), next: isFinite(next) ? next : null, frameAsked: frameAsked,
                wakeIn: restWake === null ? null : restWake - performance.now(), lastTimer: restPlan};
      },
      // From now on the game's clock runs by itself, as without ?test=1.
      runClock: function () { M._web_run_clock(); },
      // Draws the whole frame again, as after a lost GPU context.
      redraw: function () { M._web_redraw(); },
      drawCalls: function () { return drawCalls; },
      // Pixels the last frame shown filled (only its changed boxes), in all frames, and of the canvas.
      drawStats: function () {
        return {frames: frameNumber, lastPixels: filled.last, allPixels: filled.all,
                canvasPixels: canvas.width * canvas.height};
      },
    };
  }
})();
