// The page's own texts in the player's language: ?lang= or else the browser's
// language, chosen as the game chooses (any Chinese is Simplified Chinese, any
// other language English). Texts are written in English where they are used,
// marked with tr, and come from the game's catalogue (po/*.po), of which the
// build writes the page's texts in below (web/tools/texts.mjs); without them,
// or for a text they lack, the English stands.
window.DulcoraText = (function () {
  'use strict';
  var TEXTS = {} /*@TEXTS@*/;
  var asked = '';
  try { asked = new URLSearchParams(location.search).get('lang') || navigator.language || ''; } catch (e) {}
  var language = /^zh([_-]|$)/i.test(asked) ? 'zh_CN' : 'en';
  var table = TEXTS[language] || {};
  if (language === 'zh_CN') document.documentElement.lang = 'zh-CN';
  return {
    language: language,
    // The text in the page's language, its %s (if any) filled with `value`.
    tr: function (text, value) {
      var t = Object.prototype.hasOwnProperty.call(table, text) ? table[text] : text;
      return value === undefined ? t : t.replace('%s', function () { return String(value); });
    },
  };
})();
