// A page with live effects and a panorama, written by the program (MM_EFFECTS_FIXTURE) and
// opened in Chromium from files: every applet plays on a canvas at its place, the effects move
// inside their frame bands only, links and dragging work, a picture that cannot be loaded leaves
// an empty box, and no script error escapes.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');

let ordner;
let seitenUrl;
let elemente;
let vollbildUrl;
let vollbild;
let browser;

// How long a page may take to show what a test waits for: a minute, enough on two cores shared
// with other work.
const WARTEN = 60000;

before(async () => {
  ordner = fs.mkdtempSync(path.join(os.tmpdir(), 'mm-effekte-'));
  const fixture = process.env.MM_EFFECTS_FIXTURE;
  assert.ok(fixture, 'MM_EFFECTS_FIXTURE names the page writer');
  const ergebnis = JSON.parse(execFileSync(fixture, [ordner], { encoding: 'utf8' }));
  elemente = Object.fromEntries(ergebnis.elemente.map((e) => [e.name, e]));
  seitenUrl = pathToFileURL(path.join(ordner, ergebnis.seite)).href;
  vollbildUrl = pathToFileURL(path.join(ordner, ergebnis.vollbildseite)).href;
  vollbild = ergebnis.vollbild;
  // No class files: the script plays the applets.
  assert.deepEqual(ergebnis.dateien.filter((d) => d.endsWith('.class')), []);
  assert.ok(ergebnis.dateien.includes('mmeffekte.js'));
  // The prepared copy of one picture goes missing.
  fs.rmSync(path.join(ordner, 'MMThumbfehlt.png'));

  browser = await chromium.launch({
    executablePath: process.env.MM_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (ordner) fs.rmSync(ordner, { recursive: true, force: true });
});

// A page in a browser context of its own, as large as the effect page; it and the windows it
// opens wait at most WARTEN for what is asked of them.
async function neueSeite() {
  const seite = await browser.newPage({ viewport: { width: 1060, height: 600 } });
  seite.context().setDefaultTimeout(WARTEN);
  return seite;
}

async function oeffne(url = seitenUrl) {
  const seite = await neueSeite();
  const fehler = [];
  seite.on('pageerror', (e) => fehler.push(String(e)));
  await seite.goto(url);
  await bilderDa(seite);
  return { seite, fehler };
}

// Waits until the page has drawn n more frames.
async function bilder(seite, n) {
  await seite.evaluate((n) => new Promise((fertig) => {
    const weiter = () => (--n <= 0 ? fertig() : requestAnimationFrame(weiter));
    requestAnimationFrame(weiter);
  }), n);
}

// Waits until every canvas knows whether its picture came, and for a frame after that.
async function bilderDa(seite) {
  await seite.waitForLoadState('load');
  await seite.waitForFunction(() => [...document.querySelectorAll('canvas')].every((c) => c.hasAttribute('data-bild')));
  await bilder(seite, 2);
}

function innen(e) {
  const f = e.rahmen;
  return { x: e.left + f, y: e.top + f, w: e.width - 2 * f, h: e.height - 2 * f };
}

// The pixels of a screenshot as Chromium writes it (PNG of 8 bits a sample, RGB or RGBA, not
// interlaced): { breite, kanaele, daten } with the rows one after the other, unfiltered.
function pixel(png) {
  assert.equal(png.toString('latin1', 1, 4), 'PNG');
  let breite = 0, hoehe = 0, kanaele = 0;
  const idat = [];
  for (let pos = 8; pos < png.length;) {
    const laenge = png.readUInt32BE(pos);
    const typ = png.toString('latin1', pos + 4, pos + 8);
    const inhalt = png.subarray(pos + 8, pos + 8 + laenge);
    if (typ === 'IHDR') {
      breite = inhalt.readUInt32BE(0);
      hoehe = inhalt.readUInt32BE(4);
      assert.ok(inhalt[8] === 8 && (inhalt[9] === 2 || inhalt[9] === 6) && inhalt[12] === 0,
                `a screenshot of depth ${inhalt[8]}, colour type ${inhalt[9]}, interlace ${inhalt[12]}`);
      kanaele = inhalt[9] === 6 ? 4 : 3;
    } else if (typ === 'IDAT') {
      idat.push(inhalt);
    }
    pos += 12 + laenge;
  }
  const roh = zlib.inflateSync(Buffer.concat(idat));
  const zeile = breite * kanaele;
  const daten = Buffer.alloc(zeile * hoehe);
  for (let y = 0; y < hoehe; y++) {
    const filter = roh[y * (zeile + 1)];
    const ein = y * (zeile + 1) + 1;
    const aus = y * zeile;
    for (let i = 0; i < zeile; i++) {
      const a = i >= kanaele ? daten[aus + i - kanaele] : 0;
      const b = y > 0 ? daten[aus - zeile + i] : 0;
      const c = y > 0 && i >= kanaele ? daten[aus - zeile + i - kanaele] : 0;
      let vorhersage;
      switch (filter) {
        case 0: vorhersage = 0; break;
        case 1: vorhersage = a; break;
        case 2: vorhersage = b; break;
        case 3: vorhersage = (a + b) >> 1; break;
        case 4: {
          const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
          vorhersage = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: assert.fail(`PNG filter ${filter}`);
      }
      daten[aus + i] = (roh[ein + i] + vorhersage) & 255;
    }
  }
  return { breite, kanaele, daten };
}

// For each rectangle { x, y, w, h, ohne } (ohne: an inner rectangle left out, for a frame band):
// the mean colour in screenshot a and the number of its pixels that differ between a and b.
function vergleiche(a, b, rechtecke) {
  const pa = pixel(a);
  const pb = pixel(b);
  return rechtecke.map((r) => {
    let n = 0, anders = 0;
    const summe = [0, 0, 0];
    for (let y = r.y; y < r.y + r.h; y++) {
      for (let x = r.x; x < r.x + r.w; x++) {
        const o = r.ohne;
        if (o && x >= o.x && x < o.x + o.w && y >= o.y && y < o.y + o.h) continue;
        const i = pa.kanaele * (y * pa.breite + x);
        const j = pb.kanaele * (y * pb.breite + x);
        for (let k = 0; k < 3; k++) summe[k] += pa.daten[i + k];
        if (pa.daten[i] !== pb.daten[j] || pa.daten[i + 1] !== pb.daten[j + 1] || pa.daten[i + 2] !== pb.daten[j + 2]) anders++;
        n++;
      }
    }
    return { mittel: summe.map((s) => s / n), anders, n };
  });
}

// Screenshots taken every 30 frames the page draws after a, until every rectangle named by
// sollBewegt has changed since a (a scrolling strip can come back to the same view) or 20
// screenshots have been taken. Per rectangle: the mean colour in a, and the most pixels that
// differed from a in any of the screenshots.
async function bewegungSeit(seite, a, rechtecke, sollBewegt) {
  let werte = null;
  for (let n = 0; n < 20; n++) {
    await bilder(seite, 30);
    const neu = vergleiche(a, await seite.screenshot(), rechtecke);
    werte = werte ? werte.map((w, i) => ({ ...w, anders: Math.max(w.anders, neu[i].anders) })) : neu;
    if (sollBewegt.every((i) => werte[i].anders > 0)) break;
  }
  return werte;
}

const EFFEKTE = ['see-rahmen', 'see', 'regen-rahmen', 'regen', 'schnee-rahmen', 'schnee', 'pano-rahmen', 'pano'];

test('every applet becomes a canvas at its place and size', async () => {
  const { seite, fehler } = await oeffne();
  assert.equal(await seite.locator('applet').count(), 0);
  const leinwaende = await seite.locator('canvas').evaluateAll((cs) => cs.map((c) => {
    const r = c.getBoundingClientRect();
    return { art: c.dataset.applet, x: r.x, y: r.y, w: r.width, h: r.height, breite: c.width, hoehe: c.height,
             bild: c.dataset.bild };
  }));
  const erwartet = Object.values(elemente).filter((e) => e.effekt !== 'UnderWater').map((e) => ({
    art: e.art === 'panorama' ? 'orbivu.class' : { Lake: 'mmlake.class', Rain: 'mmrain.class', Snow: 'mmrain.class',
                                                   Pano: 'mmpano.class' }[e.effekt],
    x: e.left, y: e.top, w: e.width, h: e.height, breite: e.width, hoehe: e.height,
    bild: e.name === 'fehlt' ? 'fehlt' : 'geladen',
  }));
  assert.deepEqual(leinwaende, erwartet);
  // The underwater picture is a plain picture of its size.
  const unter = elemente.unterwasser;
  const bild = await seite.locator('img').evaluateAll((is) => is.map((i) => ({
    w: i.width, h: i.height, geladen: i.complete && i.naturalWidth > 0 })));
  assert.deepEqual(bild, [{ w: unter.width, h: unter.height, geladen: true }]);
  assert.deepEqual(fehler, []);
  await seite.close();
});

test('effects move inside their frame bands, show their colours, and a missing picture leaves an empty box', async () => {
  const { seite, fehler } = await oeffne();
  const rechtecke = [];
  const innenIndex = [];
  for (const name of EFFEKTE) {
    const e = elemente[name];
    innenIndex.push(rechtecke.length);
    rechtecke.push(innen(e));
    if (e.rahmen > 0) rechtecke.push({ x: e.left, y: e.top, w: e.width, h: e.height, ohne: innen(e) });
  }
  const still = ['unterwasser', 'panorama', 'fehlt'].map((n) => innen(elemente[n]));
  const werte = await bewegungSeit(seite, await seite.screenshot(), rechtecke.concat(still), innenIndex);

  let k = 0;
  for (const name of EFFEKTE) {
    const e = elemente[name];
    const drinnen = werte[k++];
    assert.ok(drinnen.anders > 0, `${name} moves inside its frame band`);
    // The picture's own colours: its mean colour, give or take the drops, flakes and ripples.
    for (let c = 0; c < 3; c++)
      assert.ok(Math.abs(drinnen.mittel[c] - e.farbe[c]) < 30, `${name}: mean ${drinnen.mittel} near ${e.farbe}`);
    if (e.rahmen > 0) {
      const band = werte[k++];
      assert.equal(band.anders, 0, `${name}: the frame band keeps still`);
    }
  }
  const [unter, panorama, fehlt] = werte.slice(k);
  for (const [name, w] of [['unterwasser', unter], ['panorama', panorama]]) {
    assert.equal(w.anders, 0, `${name} keeps still`);
    for (let c = 0; c < 3; c++)
      assert.ok(Math.abs(w.mittel[c] - elemente[name].farbe[c]) < 30, `${name}: mean ${w.mittel}`);
  }
  assert.deepEqual(fehlt.mittel, [255, 255, 255], 'the box of the missing picture shows the white page');
  assert.equal(fehlt.anders, 0);
  assert.deepEqual(fehler, []);
  await seite.close();
});

test('dragging the panorama moves its picture, which wraps round', async () => {
  const { seite, fehler } = await oeffne();
  const p = elemente.panorama;
  const mx = p.left + p.width / 2, my = p.top + p.height / 2;
  async function ziehe(dx) {
    await seite.mouse.move(mx, my);
    await seite.mouse.down();
    await seite.mouse.move(mx + dx, my, { steps: 5 });
    await seite.mouse.up();
  }
  assert.equal(await seite.evaluate(([x, y]) => getComputedStyle(document.elementFromPoint(x, y)).cursor, [mx, my]), 'move');
  const vorher = await seite.screenshot();
  await ziehe(-90);
  const nachher = await seite.screenshot();
  const [w] = vergleiche(vorher, nachher, [innen(p)]);
  assert.ok(w.anders > 0, 'the panorama moved');
  // Dragged on by the picture's width at the box's height, the view is where it started: the
  // picture wraps round, in both directions.
  const breite = Math.round(p.bildBreite * p.height / p.bildHoehe);
  await ziehe(90);
  for (const richtung of [-1, 1]) {
    for (let i = 0; i < breite / 200; i++) await ziehe(200 * richtung);
    const rund = await seite.screenshot();
    const [v] = vergleiche(vorher, rund, [innen(p)]);
    assert.equal(v.anders, 0, `dragged once round (${richtung})`);
  }
  assert.deepEqual(fehler, []);
  await seite.close();
});

test('a click on a linked picture opens its URL in its target', async () => {
  const { seite, fehler } = await oeffne();
  for (const name of ['regen-rahmen', 'see']) {
    const e = elemente[name];
    const mitte = [e.left + e.width / 2, e.top + e.height / 2];
    assert.equal(await seite.evaluate(([x, y]) => getComputedStyle(document.elementFromPoint(x, y)).cursor, mitte),
                 'pointer', name);
    if (e.linkZiel === '_blank') {
      const [neu] = await Promise.all([
        seite.context().waitForEvent('page'),
        seite.mouse.click(...mitte),
      ]);
      await neu.waitForLoadState('load');
      assert.ok(neu.url().endsWith('/ziel.htm'), neu.url());
      assert.equal(seite.url(), seitenUrl);
      await neu.close();
    } else {
      assert.equal(e.linkZiel, '_self');
      await Promise.all([
        seite.waitForURL((u) => u.href.endsWith('/ziel.htm')),
        seite.mouse.click(...mitte),
      ]);
    }
  }
  assert.deepEqual(fehler, []);
  await seite.close();
});

test('with full pictures in a new window, links to picture files open in a new window', async () => {
  const { seite, fehler } = await oeffne(vollbildUrl);
  for (const v of vollbild) {
    const [neu] = await Promise.all([seite.context().waitForEvent('page'), seite.mouse.click(v.x, v.y)]);
    await neu.waitForLoadState('load');
    assert.ok(neu.url().endsWith('/' + v.ziel), neu.url());
    await neu.close();
    assert.equal(seite.url(), vollbildUrl);
  }
  // A link to a page stays in its window.
  await Promise.all([
    seite.waitForURL((u) => u.href.endsWith('/ziel.htm')),
    seite.locator('a', { hasText: 'Ziel' }).click(),
  ]);
  assert.equal(seite.context().pages().length, 1); // no window of its own
  assert.deepEqual(fehler, []);
  await seite.close();
});

test('the effects rest while the page is hidden and go on when it shows again', async () => {
  const seite = await neueSeite();
  const fehler = [];
  seite.on('pageerror', (e) => fehler.push(String(e)));
  // The page's visibility, switched by the test.
  await seite.addInitScript(() => {
    let versteckt = false;
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => versteckt });
    window.mmVerstecke = (v) => {
      versteckt = v;
      document.dispatchEvent(new Event('visibilitychange'));
    };
  });
  await seite.goto(seitenUrl);
  await bilderDa(seite);
  const flaechen = EFFEKTE.map((n) => innen(elemente[n]));

  // The frame asked for before is the last the effects draw; in the 30 frames after it each
  // running effect would have moved.
  await seite.evaluate(() => window.mmVerstecke(true));
  await bilder(seite, 2);
  const a = await seite.screenshot();
  await bilder(seite, 30);
  const b = await seite.screenshot();
  for (const [k, w] of vergleiche(a, b, flaechen).entries())
    assert.equal(w.anders, 0, `${EFFEKTE[k]} rests while hidden`);

  await seite.evaluate(() => window.mmVerstecke(false));
  const weiter = await bewegungSeit(seite, b, flaechen, flaechen.map((_, k) => k));
  for (const [k, w] of weiter.entries())
    assert.ok(w.anders > 0, `${EFFEKTE[k]} goes on`);
  assert.deepEqual(fehler, []);
  await seite.close();
});
