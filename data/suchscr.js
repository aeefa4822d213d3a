// MirvoMirvo: the search of an HTML album. The page loads this script, then the album's search
// database "daten.js", which fills the array p with one Eintrag per page (kw, url, Bilder, title,
// desc) and passes every page's keywords through splitter. The form "mf" of the page calls suche.
// The copy in the album's folder was made for a page whose tag is: <body>

// The words of a text: split at blanks, commas, semicolons and apostrophes.
function splitter(text) {
  var woerter = String(text === undefined || text === null ? '' : text).split(/[\s,;']+/);
  var aus = [];
  for (var i = 0; i < woerter.length; i++)
    if (woerter[i] !== '') aus.push(woerter[i]);
  return aus;
}

// The form "mf" whose field holds the text searched for (a page may hold several).
function mmSuchformular(text) {
  var f = document.forms.namedItem ? document.forms.namedItem('mf') : document.mf;
  if (f && !f.elements && f.length) {
    for (var i = 0; i < f.length; i++)
      if (f[i].eingabe && f[i].eingabe.value === text) return f[i];
    return f[0];
  }
  return f;
}

function mmAngekreuzt(form, name) {
  return !!(form && form.elements[name] && form.elements[name].checked);
}

function mmArt(form) {
  var r = form ? form.elements['r'] : null;
  if (!r) return 'und';
  if (r.length === undefined) return r.checked ? r.value : 'und';
  for (var i = 0; i < r.length; i++)
    if (r[i].checked) return r[i].value;
  return 'und';
}

// True when the word matches the term: at the word's beginning, its end, both (the whole word)
// or anywhere.
function mmPasst(wort, begriff, anfang, ende) {
  if (anfang && ende) return wort === begriff;
  if (anfang) return wort.substring(0, begriff.length) === begriff;
  if (ende) return begriff.length <= wort.length && wort.substring(wort.length - begriff.length) === begriff;
  return wort.indexOf(begriff) >= 0;
}

// The indices of the pages of p found for text with the options o.
function mmFinde(text, o) {
  var begriffe = splitter(text);
  var gefunden = [];
  if (begriffe.length === 0 || typeof p === 'undefined') return gefunden;
  var klein = function (s) { return o.grossKlein ? s : s.toLowerCase(); };
  for (var b = 0; b < begriffe.length; b++) begriffe[b] = klein(begriffe[b]);
  for (var i = 0; i < p.length; i++) {
    var e = p[i];
    var woerter = [];
    if (o.text) {
      var kw = e.kw instanceof Array ? e.kw : splitter(e.kw);
      woerter = woerter.concat(kw, splitter(e.title), splitter(e.desc));
    }
    if (o.bilder) woerter = woerter.concat(splitter(e.Bilder));
    if (o.name) woerter = woerter.concat(splitter(e.url));
    var treffer = 0;
    for (var k = 0; k < begriffe.length; k++) {
      for (var w = 0; w < woerter.length; w++) {
        if (mmPasst(klein(woerter[w]), begriffe[k], o.anfang, o.ende)) {
          treffer++;
          break;
        }
      }
    }
    var nimm = o.art === 'oder' ? treffer > 0 : o.art === 'nicht' ? treffer === 0 : treffer === begriffe.length;
    if (nimm) gefunden.push(i);
  }
  return gefunden;
}

// Gives the list the page's background: its colour (white when the page has none) and its picture.
function mmHintergrund(liste) {
  var stil = document.body && window.getComputedStyle ? window.getComputedStyle(document.body) : null;
  var farbe = stil ? stil.backgroundColor : '';
  liste.style.backgroundColor = farbe && farbe !== 'transparent' && farbe !== 'rgba(0, 0, 0, 0)' ? farbe : '#ffffff';
  if (stil && stil.backgroundImage && stil.backgroundImage !== 'none') liste.style.backgroundImage = stil.backgroundImage;
}

// Searches the album for the text with the options of its form (the one given, else the form
// whose field holds the text) and lists the pages found below that form, as links with their
// titles and descriptions. Every search box of a page keeps a list of its own.
function suche(text, formular) {
  var form = formular || mmSuchformular(text);
  var o = {
    grossKlein: mmAngekreuzt(form, 'lc'),
    anfang: mmAngekreuzt(form, 'wa'),
    ende: mmAngekreuzt(form, 'we'),
    text: mmAngekreuzt(form, 'kw'),
    bilder: mmAngekreuzt(form, 'Bilder'),
    name: mmAngekreuzt(form, 'url'),
    art: mmArt(form)
  };
  var liste = form ? form.mmErgebnis : document.getElementById('mm-suchergebnis');
  if (!liste) {
    liste = document.createElement('div');
    var n = document.getElementsByClassName('mm-suchergebnis').length;
    liste.id = n === 0 ? 'mm-suchergebnis' : 'mm-suchergebnis-' + (n + 1);
    liste.className = 'mm-suchergebnis';
    if (form) form.mmErgebnis = liste;
    // The form stands at its place on the page like every element; its list lies over what
    // comes below it, in the page's own background, and moves nothing.
    liste.style.position = 'relative';
    liste.style.zIndex = '1';
    liste.style.padding = '0.5em 1em 1em 1em';
    liste.style.boxSizing = 'border-box';
    // As wide as the form at least: the box's place may be narrower than its fixed layout.
    if (form && form.scrollWidth) liste.style.minWidth = form.scrollWidth + 'px';
    mmHintergrund(liste);
    if (form && form.parentNode) form.parentNode.insertBefore(liste, form.nextSibling);
    else document.body.appendChild(liste);
  }
  while (liste.firstChild) liste.removeChild(liste.firstChild);

  var gefunden = mmFinde(text, o);
  var kopf = document.createElement('p');
  var fett = document.createElement('b');
  if (splitter(text).length === 0) fett.textContent = 'Bitte mindestens einen Suchbegriff eingeben';
  else if (gefunden.length === 0) fett.textContent = 'Keine Seite gefunden.';
  else fett.textContent = gefunden.length === 1 ? '1 Seite gefunden:' : gefunden.length + ' Seiten gefunden:';
  kopf.appendChild(fett);
  liste.appendChild(kopf);
  for (var i = 0; i < gefunden.length; i++) {
    var e = p[gefunden[i]];
    var absatz = document.createElement('p');
    var a = document.createElement('a');
    a.href = encodeURIComponent(e.url);
    a.textContent = e.title && String(e.title).replace(/\s+/g, '') !== '' ? e.title : e.url.replace(/\.htm$/, '');
    absatz.appendChild(a);
    if (e.desc) {
      absatz.appendChild(document.createElement('br'));
      absatz.appendChild(document.createTextNode(e.desc));
    }
    liste.appendChild(absatz);
  }
}

// Enter in the search field searches instead of sending the form.
if (typeof document !== 'undefined' && document.addEventListener) {
  document.addEventListener('DOMContentLoaded', function () {
    for (var i = 0; i < document.forms.length; i++) {
      var f = document.forms[i];
      if (f.name !== 'mf' || !f.eingabe) continue;
      f.addEventListener('submit', function (ev) {
        ev.preventDefault();
        suche(this.eingabe.value, this);
      });
    }
  });
}
