// MirvoMirvo: full pictures in a new window. An album page whose album shows full pictures in a
// window of their own includes this script in its head; every link of the page to a picture
// file then opens in a new window. The page's effect script (mmeffekte.js) asks mmBildZiel for
// the links of its pictures too.
(function () {
  'use strict';

  var BILD = /\.(jpe?g|jpe|jfif|gif|png|bmp|dib|webp|ico|svg|tiff?|pcx|tga)$/i;

  // True when the link leads to a picture file (by the name's extension).
  function istBild(url) {
    var pfad = String(url).split(/[?#]/)[0];
    return BILD.test(pfad);
  }

  // The target of a link to url whose own target is ziel.
  window.mmBildZiel = function (url, ziel) {
    return istBild(url) ? '_blank' : ziel;
  };

  function setzeZiele() {
    var links = document.getElementsByTagName('a');
    for (var i = 0; i < links.length; i++) {
      var href = links[i].getAttribute('href');
      if (href !== null && istBild(href))
        links[i].target = '_blank';
    }
  }

  if (document.readyState === 'loading')
    document.addEventListener('DOMContentLoaded', setzeZiele);
  else
    setzeZiele();
})();
