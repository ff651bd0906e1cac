// One tab plays at a time. The tab that plays holds a Web Lock for as long as it
// plays; a tab opened beside it shows "The game is open in another tab" with a
// button to play here. The button asks the playing tab (over a
// BroadcastChannel) to save and stop; the lock passes once it has, and the new
// tab starts from what was saved. A waiting tab also looks every half second
// whether the lock is free (the playing tab was closed) and then plays by
// itself. Whatever happens, a save already stored with
// more days won is never replaced by one with fewer: the stored file is read
// again before every write.
window.DulcoraTabs = (function () {
  'use strict';
  var LOCK = 'dulcora-play';
  var SAVE = 'dulcora:dulcora_v2.txt';
  var locks = navigator.locks;
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('dulcora-tabs') : null;
  var playing = false;
  var release = null;  // lets go of the lock
  var play = null, stop = null;
  var cover = null;
  var olderRefused = false;
  var looking = 0;  // the timer of a waiting tab's looks
  var LOOK_MS = 500;
  var tr = window.DulcoraText ? DulcoraText.tr : function (t) { return t; };  // web/text.js

  function showCover(waiting) {
    if (!cover) {
      cover = document.createElement('div');
      cover.id = 'tabs-elsewhere';
      cover.style.cssText = 'position:fixed;inset:0;display:flex;flex-direction:column;align-items:center;' +
        'justify-content:center;gap:20px;padding:24px;box-sizing:border-box;text-align:center;' +
        'background:#181210;color:#f3e6d8;font:18px/1.4 sans-serif;z-index:10';
      var text = document.createElement('p');
      text.id = 'tabs-text';
      text.style.margin = '0';
      var button = document.createElement('button');
      button.id = 'tabs-play';
      button.textContent = tr('Play here');
      button.style.cssText = 'font:18px sans-serif;padding:12px 28px;border-radius:24px;border:0;' +
        'background:#f3b04a;color:#181210;min-width:48px;min-height:48px';
      button.addEventListener('click', takeOver);
      cover.appendChild(text);
      cover.appendChild(button);
      document.body.appendChild(cover);
    }
    cover.style.display = 'flex';
    document.getElementById('tabs-text').textContent =
      waiting ? tr('Waiting for the other tab to save…') : tr('The game is open in another tab');
    document.getElementById('tabs-play').disabled = waiting;
  }

  function hold() {
    playing = true;
    clearInterval(looking);
    looking = 0;
    if (cover) cover.style.display = 'none';
    return new Promise(function (resolve) {
      release = resolve;
      play();
    });
  }

  // Without queueing: a tab that asks to play here is the next one granted.
  function lookForFreeLock() {
    if (looking) return;
    looking = setInterval(function () {
      locks.request(LOCK, {ifAvailable: true}, function (lock) { return lock ? hold() : undefined; });
    }, LOOK_MS);
  }

  function takeOver() {
    clearInterval(looking);
    looking = 0;
    showCover(true);
    if (channel) channel.postMessage('take');
    // Granted once the playing tab has saved and let go (or was closed).
    locks.request(LOCK, hold);
  }

  if (channel) channel.onmessage = function (e) {
    if (e.data !== 'take' || !playing) return;
    playing = false;
    stop();  // saves, then the game stops
    var letGo = release;
    release = null;
    if (letGo) letGo();
    showCover(false);
    lookForFreeLock();
  };

  // The wins on line 6 of a save file's text, or -1 when it has none.
  function wins(text) {
    var line = typeof text === 'string' ? text.split('\n')[5] : undefined;
    var n = line === undefined ? NaN : parseInt(line, 10);
    return isFinite(n) ? n : -1;
  }

  return {
    // Calls startGame now, or once this tab may play; stopGame must save and stop it.
    start: function (startGame, stopGame) {
      play = startGame;
      stop = stopGame;
      if (!locks) {  // no locks in this browser: every tab plays, guarded by mayStore alone
        playing = true;
        play();
        return;
      }
      locks.request(LOCK, {ifAvailable: true}, function (lock) {
        if (!lock) {
          showCover(false);
          lookForFreeLock();
          return undefined;
        }
        return hold();
      });
    },
    // False when this write must not happen: the tab no longer plays, or the
    // save stored now (by another tab) has more days won than this one.
    mayStore: function (key, value) {
      if (locks && !playing) return false;
      if (key !== SAVE) return true;
      var stored;
      try { stored = localStorage.getItem(SAVE); } catch (e) { return true; }
      if (stored === null || wins(value) >= wins(stored)) return true;
      if (!olderRefused) {
        olderRefused = true;
        console.warn('dulcora: another tab saved more progress (' + wins(stored) + ' days won, here ' +
                     wins(value) + '); it is kept');
      }
      return false;
    },
    playing: function () { return playing; },
  };
})();
