// MirvoMirvo: the live picture effects and the panoramas of an HTML album page.
//
// An album page keeps the applet markup of its pictures with a lake, rain, snow or
// panorama-scroll effect and of its panorama elements. Browsers of today run no applets; this
// script, included at the end of the page's body, puts a canvas of the applet's size in the
// place of every applet and plays there what the applet's PARAMs describe, as the program's
// play mode shows it:
//
//   mmlake.class  the lake: the upper half of the picture stays, the lower half is its
//                 reflection with moving ripples. PARAMs speed, [rahmenbreite], [URL, target],
//                 picture.
//   mmrain.class  rain, or snow with snowmodus 1: anzahl drops or flakes falling over the
//                 picture. PARAMs speed, [snowmodus], [rahmenbreite], anzahl, [URL, target],
//                 picture.
//   mmpano.class  the panorama strip scrolling sideways and wrapping round: every speed
//                 milliseconds it moves anzahl pixels to the left. PARAMs speed,
//                 [rahmenbreite], anzahl, [URL, target], picture.
//   orbivu.class  a panorama element: the pictures of its list (URL0, URL1 ...), each at the
//                 element's height, panned by dragging; a picture wraps round when its
//                 360-degree flag (the third value) is not 0 and starts with the picture column
//                 of the sixth value at its left edge. It starts with the first picture; a click
//                 in a hotspot shows the hotspot's picture, a timed jump the next one after its
//                 time, as the program's viewer does.
//
// With rahmenbreite the picture's frame band of that width stays still; only the area inside
// it moves. With URL a click opens the link in its target (_self, _top or _blank).
//
// The canvases only draw (pictures and shapes) and never read pixels back: a picture loaded
// from a file taints its canvas for reading. Animations go by the time elapsed, on animation
// frames, and rest while the page is hidden. A picture that cannot be loaded leaves the box
// empty. Each canvas tells by its attribute data-bild whether its picture came ("geladen") or
// cannot be loaded ("fehlt").
(function () {
  'use strict';

  if (window.mmEffekteGestartet)
    return;
  window.mmEffekteGestartet = true;

  // Larger canvases are not made (browsers refuse them or run out of memory).
  var GROESSTE_SEITE = 16384;
  // The most drops or flakes one picture animates.
  var MEISTE_TEILCHEN = 20000;
  // The longest step an animation takes at once, in milliseconds (after a stall).
  var LAENGSTER_SCHRITT = 1000;

  var laufende = [];  // the effects that animate: objects with schritt(ms)
  var vorher = null;  // the time of the last animation frame, null while resting
  var wartet = false; // an animation frame is asked for

  // ---- values ------------------------------------------------------------------------------

  // A PARAM value as a number: its leading number, as the program reads it; otherwise vorgabe.
  function zahl(text, vorgabe) {
    var n = parseFloat(text);
    return isFinite(n) ? n : vorgabe;
  }

  function ganzzahl(text, vorgabe) {
    return Math.round(zahl(text, vorgabe));
  }

  function begrenzt(n, von, bis) {
    return n < von ? von : n > bis ? bis : n;
  }

  // The PARAMs of an applet by their names in lower case; the first of a name counts.
  function paramsVon(applet) {
    var p = Object.create(null);
    var liste = applet.getElementsByTagName('param');
    for (var i = 0; i < liste.length; i++) {
      var name = liste[i].getAttribute('name');
      if (name === null)
        continue;
      name = name.toLowerCase();
      if (!(name in p))
        p[name] = liste[i].getAttribute('value') || '';
    }
    return p;
  }

  function neueLeinwand(b, h) {
    var c = document.createElement('canvas');
    c.width = b;
    c.height = h;
    return c;
  }

  // A canvas of b x h holding the picture stretched over it; null when it cannot be made.
  function gestreckt(bild, b, h) {
    if (b < 1 || h < 1 || b > GROESSTE_SEITE || h > GROESSTE_SEITE)
      return null;
    var c = neueLeinwand(b, h);
    var g = c.getContext('2d');
    if (!g)
      return null;
    g.drawImage(bild, 0, 0, b, h);
    return c;
  }

  // Loads the picture at url for the canvas c and calls fertig with it; a picture that cannot
  // be loaded or has no size gives no call. The canvas's attribute data-bild tells the outcome
  // once it is known: "geladen" (drawn) or "fehlt".
  function ladeBild(c, url, fertig) {
    var fehlt = function () { c.setAttribute('data-bild', 'fehlt'); };
    if (!url) {
      fehlt();
      return;
    }
    var bild = new Image();
    bild.onload = function () {
      if (bild.naturalWidth > 0 && bild.naturalHeight > 0) {
        fertig(bild);
        c.setAttribute('data-bild', 'geladen');
      } else {
        fehlt();
      }
    };
    bild.onerror = fehlt;
    bild.src = url;
  }

  // Loads the applet's picture, stretched to the canvas, and draws it; then calls weiter with
  // the stretched picture and the area inside the frame band, when there is such an area.
  function zeigeBild(c, g, p, rahmen, weiter) {
    ladeBild(c, p.picture, function (b) {
      var quelle = gestreckt(b, c.width, c.height);
      if (!quelle)
        return;
      g.drawImage(quelle, 0, 0);
      var i = innen(c.width, c.height, rahmen);
      if (i)
        weiter(quelle, i);
    });
  }

  // ---- the animation frames ----------------------------------------------------------------

  function bild(jetzt) {
    wartet = false;
    if (document.hidden) {
      vorher = null;
      return;
    }
    var ms = vorher === null ? 0 : begrenzt(jetzt - vorher, 0, LAENGSTER_SCHRITT);
    vorher = jetzt;
    for (var i = 0; i < laufende.length; i++)
      laufende[i].schritt(ms);
    frage();
  }

  function frage() {
    if (!wartet && laufende.length > 0 && !document.hidden) {
      wartet = true;
      window.requestAnimationFrame(bild);
    }
  }

  function laufe(effekt) {
    laufende.push(effekt);
    frage();
  }

  document.addEventListener('visibilitychange', function () {
    if (document.hidden)
      vorher = null;
    else
      frage();
  });

  // ---- links -------------------------------------------------------------------------------

  // A click on the canvas opens the applet's URL in its target. The album's script for full
  // pictures in a new window (orbikbilder.js), when the page has it, may choose another target
  // for links to pictures.
  function verlinke(c, p) {
    var url = p.url;
    if (!url)
      return;
    var ziel = p.target === '_top' || p.target === '_blank' ? p.target : '_self';
    c.style.cursor = 'pointer';
    c.addEventListener('click', function (e) {
      if (e.button !== 0)
        return;
      var z = ziel;
      if (typeof window.mmBildZiel === 'function')
        z = window.mmBildZiel(url, z);
      window.open(url, z);
    });
  }

  // ---- the effects -------------------------------------------------------------------------

  // The area inside the frame band of a b x h picture; null when the band covers it all.
  function innen(b, h, rahmen) {
    if (2 * rahmen >= b || 2 * rahmen >= h)
      return null;
    return { x: rahmen, y: rahmen, b: b - 2 * rahmen, h: h - 2 * rahmen };
  }

  function rahmenbreite(p) {
    return Math.max(0, ganzzahl(p.rahmenbreite, 0));
  }

  // The lake: the rows just above the water line, mirrored into the lower half of the inner
  // area and shifted row by row by a wave whose phase moves a twelfth of its period at a time.
  // The phase moves on speed / 8000 steps a millisecond (speed 40: five steps a second);
  // speed 0 or less keeps the water still.
  function see(c, g, p) {
    var speed = zahl(p.speed, 0);
    var rahmen = rahmenbreite(p);
    zeigeBild(c, g, p, rahmen, function (quelle, i) {
      var oben = i.h - Math.floor(i.h / 2);
      var unten = Math.floor(i.h / 2);
      if (unten < 1)
        return;
      var wasser = i.y + oben;     // the first row of the water
      var spiegel = wasser - unten; // the first of the rows it mirrors
      var a = unten / 14;
      var zeit = 0;
      var phase = 0;

      function zeichne(ph) {
        var phi = ph * 2 * Math.PI / 12;
        for (var r = 0; r < unten; r++) {
          var d = Math.floor(a * (r + 28) * Math.sin(a * (unten - r) / (r + 1) + phi) / unten);
          var k = begrenzt(r + d, 0, unten - 1);
          g.drawImage(quelle, i.x, spiegel + unten - 1 - k, i.b, 1, i.x, wasser + r, i.b, 1);
        }
      }
      zeichne(0);
      if (speed <= 0)
        return;
      laufe({
        schritt: function (ms) {
          zeit += ms;
          var ph = Math.floor(zeit * speed / 8000) % 12;
          if (ph !== phase) {
            phase = ph;
            zeichne(ph);
          }
        }
      });
    });
  }

  // A small random source with a fixed start, so every showing begins with the same picture.
  function zufall() {
    var s = 20240611;
    return function () {
      s ^= s << 13;
      s ^= s >>> 17;
      s ^= s << 5;
      s >>>= 0;
      return (s >>> 8) / 16777216;
    };
  }

  // Rain and snow. Rain falls speed x 8 pixels a second as light strokes slanting to the right,
  // snow speed x 2 pixels a second as white flakes of one to three pixels drifting from side to
  // side; each particle falls between 0.6 and 1.4 times as fast. A particle leaving the bottom
  // comes in again at the top at a new place. At most one particle for every four pixels.
  function regen(c, g, p) {
    var schnee = p.snowmodus !== undefined && zahl(p.snowmodus, 0) !== 0;
    var speed = Math.max(0, zahl(p.speed, 0));
    var anzahl = ganzzahl(p.anzahl, 0);
    var rahmen = rahmenbreite(p);
    var proSekunde = (schnee ? 2 : 8) * speed;
    var schraeg = 0.25;
    var SCHWANKUNG = 1024;

    zeigeBild(c, g, p, rahmen, function (quelle, i) {
      var zahlTeilchen = begrenzt(anzahl, 0, Math.min(MEISTE_TEILCHEN, Math.floor(i.b * i.h / 4)));
      var zz = zufall();
      var teilchen = [];
      for (var n = 0; n < zahlTeilchen; n++) {
        var t = { x: zz() * i.b, y: zz() * i.h, groesse: 0, tempo: 0, pendel: 0, wende: 0 };
        if (schnee) {
          var r = zz();
          t.groesse = r < 0.5 ? 1 : r < 0.85 ? 2 : 3;
          t.tempo = 0.6 + 0.2 * (t.groesse - 1) + 0.4 * zz();
          t.pendel = 0.5 + 2.5 * zz();
          t.wende = Math.floor(zz() * SCHWANKUNG);
        } else {
          t.groesse = Math.floor(zz() * 4);
          t.tempo = 0.6 + 0.8 * zz();
        }
        teilchen.push(t);
      }
      // A stroke is longer the farther a drop falls in 40 milliseconds.
      var fall40 = proSekunde * 0.04;
      function strich(t) {
        return begrenzt(Math.round(fall40 * t.tempo), 3, 24) + t.groesse;
      }

      function zeichne() {
        g.drawImage(quelle, i.x, i.y, i.b, i.h, i.x, i.y, i.b, i.h);
        if (teilchen.length === 0)
          return;
        g.beginPath();
        var k, t, x, y;
        if (schnee) {
          var setze = function (px, py) {
            if (py < 0 || py >= i.h)
              return;
            px %= i.b;
            if (px < 0)
              px += i.b;
            g.rect(i.x + px, i.y + py, 1, 1);
          };
          for (k = 0; k < teilchen.length; k++) {
            t = teilchen[k];
            var w = (t.wende + Math.floor(t.y * 8)) & (SCHWANKUNG - 1);
            x = Math.floor(t.x + t.pendel * Math.sin(2 * Math.PI * w / SCHWANKUNG));
            y = Math.floor(t.y);
            setze(x, y);
            if (t.groesse === 2) {
              setze(x + 1, y);
              setze(x, y - 1);
              setze(x + 1, y - 1);
            } else if (t.groesse === 3) {
              setze(x - 1, y - 1);
              setze(x, y - 1);
              setze(x + 1, y - 1);
              setze(x, y - 2);
            }
          }
          g.fillStyle = '#ffffff';
        } else {
          for (k = 0; k < teilchen.length; k++) {
            t = teilchen[k];
            var laenge = strich(t);
            var kopf = Math.floor(t.y);
            for (var s = 0; s < laenge; s++) {
              y = kopf - s;
              if (y < 0)
                break;
              if (y >= i.h)
                continue;
              x = Math.floor(t.x - s * schraeg);
              if (x < 0)
                x += i.b;
              if (x < 0 || x >= i.b)
                continue;
              g.rect(i.x + x, i.y + y, 1, 1);
            }
          }
          // Half the picture, half the rain's colour.
          g.fillStyle = 'rgba(224, 232, 244, 0.5)';
        }
        g.fill();
      }

      function bewege(ms) {
        var fall = proSekunde * ms / 1000;
        for (var k = 0; k < teilchen.length; k++) {
          var t = teilchen[k];
          var schritt = fall * t.tempo;
          t.y += schritt;
          if (!schnee)
            t.x = (t.x + schritt * schraeg) % i.b;
          var darueber = (schnee ? t.groesse : strich(t)) - 1;
          if (t.y - darueber >= i.h) {
            t.y = (t.y - darueber - i.h) % i.h;
            t.x = zz() * i.b;
          }
        }
      }

      zeichne();
      if (teilchen.length === 0 || proSekunde <= 0)
        return;
      laufe({
        schritt: function (ms) {
          if (ms <= 0)
            return;
          bewege(ms);
          zeichne();
        }
      });
    });
  }

  // The panorama scroll. The picture has the canvas's height (another height is fitted to it)
  // and may be wider: its first columns are what the element shows, frame band included; the
  // strip that scrolls is the inner columns followed by the picture's columns beyond the
  // element's width. Without a frame the whole picture is the strip, repeated across the
  // canvas when it is narrower.
  function panoLauf(c, g, p) {
    var verzoegerung = Math.max(1, zahl(p.speed, 1));
    var weite = ganzzahl(p.anzahl, 0);
    var rahmen = rahmenbreite(p);
    ladeBild(c, p.picture, function (b) {
      var B = c.width, H = c.height;
      var bw = b.naturalHeight === H ? b.naturalWidth : Math.max(1, Math.round(b.naturalWidth * H / b.naturalHeight));
      var quelle = gestreckt(b, bw, H);
      if (!quelle)
        return;
      // The frame band as the element shows it; black where the picture is narrower.
      g.fillStyle = '#000000';
      g.fillRect(0, 0, B, H);
      g.drawImage(quelle, 0, 0, Math.min(B, bw), H, 0, 0, Math.min(B, bw), H);
      var i = innen(B, H, rahmen);
      if (!i)
        return;
      var f = i.x;
      var vorn = Math.max(0, Math.min(B - f, bw) - f);
      var hinten = Math.max(0, bw - B);
      var sb = vorn + hinten;
      if (sb < 1 || sb > GROESSTE_SEITE * 4)
        return;
      var streifen = neueLeinwand(sb, i.h);
      var sg = streifen.getContext('2d');
      if (!sg)
        return;
      if (vorn > 0)
        sg.drawImage(quelle, f, f, vorn, i.h, 0, 0, vorn, i.h);
      if (hinten > 0)
        sg.drawImage(quelle, B, f, hinten, i.h, vorn, 0, hinten, i.h);

      var versatz = -1;
      function zeichne(v) {
        var x = 0, spalte = v;
        while (x < i.b) {
          var lauf = Math.min(sb - spalte, i.b - x);
          g.drawImage(streifen, spalte, 0, lauf, i.h, i.x + x, i.y, lauf, i.h);
          x += lauf;
          spalte = 0;
        }
        versatz = v;
      }
      zeichne(0);
      var zeit = 0;
      if (weite % sb === 0)
        return;
      laufe({
        schritt: function (ms) {
          zeit += ms;
          var schritte = Math.floor(zeit / verzoegerung);
          var v = ((schritte * weite) % sb + sb) % sb;
          if (v !== versatz)
            zeichne(v);
        }
      });
    });
  }

  // The values of a panorama picture: its PARAM lists 65 values, of which the last 63 are
  // numbers (and the start zoom); the picture's reference, which may hold commas, and the
  // alternative picture come before them. After the start zoom: the start column, the start
  // row, the time and the target of the timed jump, a 0, then ten groups of a hotspot's left,
  // right, top and bottom edge (picture pixels) and the picture it leads to (the first nine are
  // hotspots).
  function panoramaWerte(text) {
    var teile = (text || '').split(',');
    if (teile.length < 65)
      return null;
    var rest = teile.length - 63;
    var hotspots = [];
    for (var n = 0; n < 9; n++) {
      var k = rest + 8 + 5 * n;
      hotspots.push({
        x1: zahl(teile[k], 0), x2: zahl(teile[k + 1], 0), y1: zahl(teile[k + 2], 0), y2: zahl(teile[k + 3], 0),
        ziel: ganzzahl(teile[k + 4], -1)
      });
    }
    return {
      bild: teile.slice(0, rest - 1).join(','),
      x360: zahl(teile[rest], 0) !== 0,
      xStart: zahl(teile[rest + 3], 0),
      sprungZeit: zahl(teile[rest + 5], 0),
      sprungZiel: ganzzahl(teile[rest + 6], -1),
      hotspots: hotspots
    };
  }

  // The panorama element, as the program's viewer plays it: its pictures URL0, URL1 ... at the
  // canvas's height, starting with the first, dragged sideways; a click in a hotspot shows the
  // hotspot's picture, and a picture with a timed jump shows its next one after its time. The
  // canvas's attribute data-gezeigt names the picture shown.
  function panorama(c, g, p) {
    var liste = [];
    for (var j = 0; j <= 20 && ('url' + j) in p; j++)
      liste.push(panoramaWerte(p['url' + j]));
    if (!liste[0]) {
      c.setAttribute('data-bild', 'fehlt');
      return;
    }
    c.style.cursor = 'move';
    c.style.touchAction = 'none';
    var B = c.width, H = c.height;
    var jetzt = null; // { index, werte, quelle, bw, massstab }
    var links = 0;    // the picture column at the left edge, in canvas pixels
    var uhr = null;
    var geladen = {};

    function zeichne() {
      g.clearRect(0, 0, B, H);
      if (!jetzt)
        return;
      if (jetzt.werte.x360) {
        links = ((links % jetzt.bw) + jetzt.bw) % jetzt.bw;
        for (var x = -Math.round(links); x < B; x += jetzt.bw)
          g.drawImage(jetzt.quelle, x, 0);
      } else {
        links = begrenzt(links, 0, Math.max(0, jetzt.bw - B));
        g.drawImage(jetzt.quelle, -Math.round(links), 0);
      }
    }

    function zeige(index) {
      var werte = liste[index];
      if (uhr !== null) {
        clearTimeout(uhr);
        uhr = null;
      }
      if (!werte)
        return;
      var fertig = function (b) {
        var massstab = H / b.naturalHeight;
        var bw = Math.max(1, Math.round(b.naturalWidth * massstab));
        var quelle = geladen[index] || gestreckt(b, bw, H);
        if (!quelle)
          return;
        geladen[index] = quelle;
        jetzt = { index: index, werte: werte, quelle: quelle, bw: bw, massstab: massstab };
        links = werte.xStart * massstab;
        c.setAttribute('data-gezeigt', String(index));
        zeichne();
        if (werte.sprungZeit > 0 && werte.sprungZiel >= 0 && werte.sprungZiel < liste.length)
          uhr = setTimeout(function () { zeige(werte.sprungZiel); }, Math.max(1, Math.round(werte.sprungZeit)));
      };
      ladeBild(c, werte.bild, fertig);
    }
    zeige(0);

    var zieht = null;
    var gezogen = false;
    c.addEventListener('pointerdown', function (e) {
      if (e.button !== 0)
        return;
      zieht = e.clientX;
      gezogen = false;
      if (c.setPointerCapture)
        c.setPointerCapture(e.pointerId);
      e.preventDefault();
    });
    c.addEventListener('pointermove', function (e) {
      if (zieht === null || e.clientX === zieht)
        return;
      gezogen = true;
      links -= e.clientX - zieht;
      zieht = e.clientX;
      zeichne();
    });
    c.addEventListener('pointerup', function (e) {
      if (zieht === null)
        return;
      zieht = null;
      if (gezogen || !jetzt)
        return;
      // A click: the hotspot under the pointer, in picture pixels, shows its picture.
      var r = c.getBoundingClientRect();
      var px = (e.clientX - r.left) * (B / (r.width || B)) + links;
      var py = (e.clientY - r.top) * (H / (r.height || H));
      if (jetzt.werte.x360)
        px = ((px % jetzt.bw) + jetzt.bw) % jetzt.bw;
      else if (px > jetzt.bw)
        return;
      px /= jetzt.massstab;
      py /= jetzt.massstab;
      var hs = jetzt.werte.hotspots;
      for (var n = 0; n < hs.length; n++) {
        var l = Math.min(hs[n].x1, hs[n].x2), rr = Math.max(hs[n].x1, hs[n].x2);
        var o = Math.min(hs[n].y1, hs[n].y2), u = Math.max(hs[n].y1, hs[n].y2);
        if (!(l < rr && o < u) || px < l || px > rr || py < o || py > u)
          continue;
        if (hs[n].ziel >= 0 && hs[n].ziel < liste.length) {
          zeige(hs[n].ziel);
          return;
        }
      }
    });
    c.addEventListener('pointercancel', function () { zieht = null; });
  }

  var arten = {
    'mmlake.class': see,
    'mmrain.class': regen,
    'mmpano.class': panoLauf,
    'orbivu.class': panorama
  };

  // ---- the applets -------------------------------------------------------------------------

  function ersetze(applet) {
    var code = (applet.getAttribute('code') || '').replace(/^\s+|\s+$/g, '').toLowerCase();
    var art = Object.prototype.hasOwnProperty.call(arten, code) ? arten[code] : null;
    if (!art)
      return;
    var p = paramsVon(applet);
    var b = begrenzt(ganzzahl(applet.getAttribute('width'), 0), 0, GROESSTE_SEITE);
    var h = begrenzt(ganzzahl(applet.getAttribute('height'), 0), 0, GROESSTE_SEITE);
    var c = neueLeinwand(b, h);
    c.style.display = 'block';
    c.setAttribute('data-applet', code);
    applet.parentNode.replaceChild(c, applet);
    var g = c.getContext('2d');
    if (!g)
      return;
    g.imageSmoothingEnabled = false;
    if (art !== panorama)
      verlinke(c, p);
    art(c, g, p);
  }

  var applets = document.getElementsByTagName('applet');
  var liste = [];
  for (var i = 0; i < applets.length; i++)
    liste.push(applets[i]);
  for (var k = 0; k < liste.length; k++) {
    try {
      ersetze(liste[k]);
    } catch (e) {
      // One applet that cannot be played leaves the others playing.
    }
  }
})();
