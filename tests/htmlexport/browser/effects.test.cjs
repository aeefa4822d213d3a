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
const { chromium } = require('playwright-core');

let ordner;
let seitenUrl;
let elemente;
let vollbildUrl;
let vollbild;
let browser;
let auswertung; // a page of its own that reads the pixels of screenshots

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
  auswertung = await browser.newPage();
});

after(async () => {
  if (browser) await browser.close();
  if (ordner) fs.rmSync(ordner, { recursive: true, force: true });
});

async function oeffne(url = seitenUrl) {
  const seite = await browser.newPage({ viewport: { width: 1060, height: 600 } });
  const fehler = [];
  seite.on('pageerror', (e) => fehler.push(String(e)));
  await seite.goto(url);
  await bilderDa(seite);
  return { seite, fehler };
}

// Waits until every canvas knows whether its picture came, and for a frame after that.
async function bilderDa(seite) {
  await seite.waitForLoadState('load');
  await seite.waitForFunction(() => [...document.querySelectorAll('canvas')].every((c) => c.hasAttribute('data-bild')),
                              null, { timeout: 20000 });
  await seite.waitForTimeout(100);
}

function innen(e) {
  const f = e.rahmen;
  return { x: e.left + f, y: e.top + f, w: e.width - 2 * f, h: e.height - 2 * f };
}

// For each rectangle { x, y, w, h, ohne } (ohne: an inner rectangle left out, for a frame band):
// the mean colour in screenshot a and the number of its pixels that differ between a and b.
async function vergleiche(a, b, rechtecke) {
  return auswertung.evaluate(async ({ a, b, rechtecke }) => {
    async function pixel(b64) {
      const bild = new Image();
      bild.src = 'data:image/png;base64,' + b64;
      await bild.decode();
      const c = document.createElement('canvas');
      c.width = bild.naturalWidth;
      c.height = bild.naturalHeight;
      const g = c.getContext('2d');
      g.drawImage(bild, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    }
    const pa = await pixel(a);
    const pb = await pixel(b);
    return rechtecke.map((r) => {
      let n = 0, anders = 0;
      const summe = [0, 0, 0];
      for (let y = r.y; y < r.y + r.h; y++) {
        for (let x = r.x; x < r.x + r.w; x++) {
          const o = r.ohne;
          if (o && x >= o.x && x < o.x + o.w && y >= o.y && y < o.y + o.h) continue;
          const i = 4 * (y * pa.width + x);
          for (let k = 0; k < 3; k++) summe[k] += pa.data[i + k];
          if (pa.data[i] !== pb.data[i] || pa.data[i + 1] !== pb.data[i + 1] || pa.data[i + 2] !== pb.data[i + 2]) anders++;
          n++;
        }
      }
      return { mittel: summe.map((s) => s / n), anders, n };
    });
  }, { a: a.toString('base64'), b: b.toString('base64'), rechtecke });
}

// Screenshots taken every half second after a, until every rectangle named by sollBewegt has
// changed since a (a busy machine draws few frames, and a scrolling strip can come back to the
// same view) or ten seconds have passed. Per rectangle: the mean colour in a, and the most
// pixels that differed from a in any of the screenshots.
async function bewegungSeit(seite, a, rechtecke, sollBewegt) {
  let werte = null;
  for (let n = 0; n < 20; n++) {
    await seite.waitForTimeout(500);
    const neu = await vergleiche(a, await seite.screenshot(), rechtecke);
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
  const [w] = await vergleiche(vorher, nachher, [innen(p)]);
  assert.ok(w.anders > 0, 'the panorama moved');
  // Dragged on by the picture's width at the box's height, the view is where it started: the
  // picture wraps round, in both directions.
  const breite = Math.round(p.bildBreite * p.height / p.bildHoehe);
  await ziehe(90);
  for (const richtung of [-1, 1]) {
    for (let i = 0; i < breite / 200; i++) await ziehe(200 * richtung);
    const rund = await seite.screenshot();
    const [v] = await vergleiche(vorher, rund, [innen(p)]);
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
  const seite = await browser.newPage({ viewport: { width: 1060, height: 600 } });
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

  await seite.evaluate(() => window.mmVerstecke(true));
  await seite.waitForTimeout(100);
  const a = await seite.screenshot();
  await seite.waitForTimeout(500);
  const b = await seite.screenshot();
  for (const [k, w] of (await vergleiche(a, b, flaechen)).entries())
    assert.equal(w.anders, 0, `${EFFEKTE[k]} rests while hidden`);

  await seite.evaluate(() => window.mmVerstecke(false));
  const weiter = await bewegungSeit(seite, b, flaechen, flaechen.map((_, k) => k));
  for (const [k, w] of weiter.entries())
    assert.ok(w.anders > 0, `${EFFEKTE[k]} goes on`);
  assert.deepEqual(fehler, []);
  await seite.close();
});
