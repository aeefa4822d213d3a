// Tree menu of an HTML album made by MirvoMirvo.
//
// "code.html" loads this script in an invisible frame, sets the configuration variables below,
// builds a menu of the album's pages with MTMenu, MTMenuItem and MTMAddItem and calls
// MTMStartMenu when it has loaded. MTMStartMenu then draws the tree into the frame named by
// MTMenuFrame, in place of the plain list of links that frame shows until then.
//
// Where the browser does not let one frame touch another (pages opened from files, where each
// file counts as a site of its own), the plain list stays as it is and nothing is reported.

// ---- configuration (code.html sets these after loading the script) -------------------------
var MTMTableWidth = "100%";
var MTMenuFrame = "menu";
var MTMSubsGetPlus = true;
var MTMEmulateWE = false;
var MTMenuImageDirectory = "menu-images/";
var MTMBGColor = "#000040";
var MTMBackground = "";
var MTMTextColor = "white";
var MTMLinkColor = "#ffffcc";
var MTMAhoverColor = "#ffffff";
var MTMTrackColor = "yellow";
var MTMSubExpandColor = "white";
var MTMSubClosedColor = "white";
var MTMRootIcon = "menu_new_root.gif";
var MTMenuText = "";
var MTMRootColor = "#ffffcc";
var MTMRootFont = "Arial, Helvetica, sans-serif";
var MTMRootCSSize = "84%";
var MTMRootFontSize = "-1";
var MTMenuFont = "Arial, Helvetica, sans-serif";
var MTMenuCSSize = "84%";
var MTMenuFontSize = "-1";
var MTMLinkedSS = false;
var MTMSSHREF = "style/menu.css";
var MTMSubsAutoClose = false;
var MTMTimeOut = 25;
var MTMIconList = null;
var menu = null;

// ---- the menu model -------------------------------------------------------------------------

// A menu: a list of items, each of which may carry a submenu.
function MTMenu() {
  this.items = [];
}
MTMenu.prototype.MTMAddItem = function (item) {
  this.items.push(item);
  return item;
};
// The older spelling of the same method.
MTMenu.prototype.addItem = MTMenu.prototype.MTMAddItem;

// One entry: its text, the page it opens (may be empty), the frame that opens it and an icon of
// its own (optional; else the icon list decides).
function MTMenuItem(text, url, target, icon) {
  this.text = String(text);
  this.url = url ? String(url) : "";
  this.target = target ? String(target) : "";
  this.icon = icon ? String(icon) : "";
  this.submenu = null;
  this.expanded = false;
}
MTMenuItem.prototype.MTMakeSubmenu = function (submenu, isExpanded) {
  this.submenu = submenu;
  this.expanded = !!isExpanded;
  return submenu;
};
MTMenuItem.prototype.makeSubmenu = MTMenuItem.prototype.MTMakeSubmenu;

// An icon for links whose address matches: type "pre" at its start, "post" at its end, any other
// type anywhere in it.
function MTMIcon(iconfile, match, type) {
  this.file = String(iconfile);
  this.match = String(match);
  this.type = type ? String(type) : "any";
}
MTMIcon.prototype.passt = function (url) {
  var u = String(url).toLowerCase();
  var m = this.match.toLowerCase();
  if (!m) return false;
  if (this.type === "pre") return u.indexOf(m) === 0;
  if (this.type === "post") return u.length >= m.length && u.lastIndexOf(m) === u.length - m.length;
  return u.indexOf(m) >= 0;
};

function IconList() {
  this.items = [];
}
IconList.prototype.addIcon = function (icon) {
  this.items.push(icon);
  return icon;
};
IconList.prototype.iconFor = function (url) {
  for (var i = 0; i < this.items.length; i++) {
    if (this.items[i].passt(url)) return this.items[i].file;
  }
  return "";
};

// ---- drawing --------------------------------------------------------------------------------

var MTMVersuche = 0;
var MTMAktiv = null; // the item whose page was opened last

// The document of the menu frame, or null when it is not ready yet; false when the browser
// forbids reaching it.
function MTMMenuDokument() {
  try {
    var top = window.parent;
    if (!top || top === window) return false;
    var f = top.frames[MTMenuFrame];
    if (!f) return null;
    var d = f.document;
    if (!d || d.readyState !== "complete" || !d.body) return null;
    return d;
  } catch (e) {
    return false;
  }
}

function MTMBild(doc, name, alt) {
  var img = doc.createElement("img");
  img.src = MTMenuImageDirectory + name;
  img.alt = alt || "";
  img.width = 18;
  img.height = 18;
  img.style.verticalAlign = "middle";
  img.style.border = "0";
  return img;
}

function MTMZeile(doc) {
  var z = doc.createElement("div");
  z.style.whiteSpace = "nowrap";
  z.style.lineHeight = "18px";
  return z;
}

// Draws the items of m below a line whose earlier levels left the given connectors.
function MTMZeichneEbene(doc, ziel, m, praefix) {
  for (var i = 0; i < m.items.length; i++) {
    var item = m.items[i];
    var letztes = i === m.items.length - 1;
    var zeile = MTMZeile(doc);
    zeile.className = "mtm-item";
    for (var k = 0; k < praefix.length; k++) {
      if (praefix[k]) {
        zeile.appendChild(MTMBild(doc, "menu_bar.gif"));
      } else {
        var leer = doc.createElement("span");
        leer.style.display = "inline-block";
        leer.style.width = "18px";
        zeile.appendChild(leer);
      }
    }
    var ast;
    if (item.submenu && MTMSubsGetPlus)
      ast = (letztes ? "menu_corner" : "menu_tee") + (item.expanded ? "_minus.gif" : "_plus.gif");
    else
      ast = letztes ? "menu_corner.gif" : "menu_tee.gif";
    var astBild = MTMBild(doc, ast);
    zeile.appendChild(astBild);

    var symbol = item.icon;
    if (!symbol && item.submenu) symbol = item.expanded ? "menu_folder_open.gif" : "menu_folder_close.gif";
    if (!symbol && MTMIconList && item.url) symbol = MTMIconList.iconFor(item.url);
    if (!symbol) symbol = "menu_link_default.gif";
    zeile.appendChild(MTMBild(doc, symbol));
    zeile.appendChild(doc.createTextNode("\u00a0"));

    var a = doc.createElement("a");
    a.textContent = item.text;
    a.className = "mtm-link";
    if (item.url) {
      a.href = item.url;
      if (item.target) a.target = item.target;
    } else {
      a.href = "#";
    }
    if (item === MTMAktiv) a.style.color = MTMTrackColor;
    (function (it, link, bild) {
      link.addEventListener("click", function (ev) {
        if (it.submenu) {
          it.expanded = !it.expanded;
          if (!it.url) ev.preventDefault();
        }
        if (it.url) MTMAktiv = it;
        MTMZeichne(doc);
      });
      bild.addEventListener("click", function () {
        if (it.submenu) {
          it.expanded = !it.expanded;
          MTMZeichne(doc);
        }
      });
    })(item, a, astBild);
    zeile.appendChild(a);
    ziel.appendChild(zeile);

    if (item.submenu && item.expanded)
      MTMZeichneEbene(doc, ziel, item.submenu, praefix.concat([!letztes]));
  }
}

function MTMZeichne(doc) {
  var body = doc.body;
  while (body.firstChild) body.removeChild(body.firstChild);
  body.style.backgroundColor = MTMBGColor;
  if (MTMBackground) body.style.backgroundImage = "url(" + MTMenuImageDirectory + MTMBackground + ")";
  body.style.color = MTMTextColor;

  var stil = doc.getElementById("mtm-stil");
  if (!stil) {
    stil = doc.createElement("style");
    stil.id = "mtm-stil";
    (doc.head || doc.documentElement).appendChild(stil);
  }
  stil.textContent =
    "#mtm-baum a.mtm-link { color: " + MTMLinkColor + "; text-decoration: none; }\n" +
    "#mtm-baum a.mtm-link:hover { color: " + MTMAhoverColor + "; text-decoration: underline; }\n";

  var baum = doc.createElement("div");
  baum.id = "mtm-baum";
  baum.style.width = MTMTableWidth;
  baum.style.fontFamily = MTMenuFont;
  baum.style.fontSize = MTMenuCSSize;

  var wurzel = MTMZeile(doc);
  wurzel.className = "mtm-root";
  wurzel.appendChild(MTMBild(doc, MTMRootIcon));
  wurzel.appendChild(doc.createTextNode("\u00a0"));
  var titel = doc.createElement("span");
  titel.textContent = MTMenuText;
  titel.style.color = MTMRootColor;
  titel.style.fontFamily = MTMRootFont;
  titel.style.fontSize = MTMRootCSSize;
  titel.style.fontWeight = "bold";
  wurzel.appendChild(titel);
  baum.appendChild(wurzel);

  if (menu) MTMZeichneEbene(doc, baum, menu, []);
  body.appendChild(baum);
}

// Draws the tree once the menu frame has loaded; leaves the plain list where that frame cannot
// be reached.
function MTMStartMenu() {
  var doc = MTMMenuDokument();
  if (doc === false) return;
  if (doc === null) {
    if (++MTMVersuche <= 400) setTimeout(MTMStartMenu, MTMTimeOut > 0 ? MTMTimeOut : 25);
    return;
  }
  try {
    MTMZeichne(doc);
  } catch (e) {
    // A frame that went away while drawing keeps whatever it shows.
  }
}
