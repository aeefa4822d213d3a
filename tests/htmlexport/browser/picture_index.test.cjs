// The picture index page of an exported album, opened in Chromium from files, as the HTML album
// and as the mail album unzipped: every thumbnail loads, each leads to its own photograph (not a
// copy prepared for a page, with its frame or effect) and its caption "zur Seite" to the page the
// picture is on; a picture whose file is gone has no link and is named at the end of each run.
// The album comes from mm_html_index_fixture (MM_INDEX_FIXTURE).
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL, fileURLToPath } = require('node:url');
const { chromium } = require('playwright-core');

let ordner;
let album;
let browser;
let entpackt;

// How long a page may take to show what a test waits for: a minute, enough on two cores shared
// with other work.
const WARTEN = 60000;

async function neueSeite() {
  const seite = await browser.newPage();
  seite.context().setDefaultTimeout(WARTEN);
  return seite;
}

before(async () => {
  ordner = fs.mkdtempSync(path.join(os.tmpdir(), 'mm-bildindex-'));
  const fixture = process.env.MM_INDEX_FIXTURE;
  assert.ok(fixture, 'MM_INDEX_FIXTURE names the exporter');
  album = JSON.parse(execFileSync(fixture, [ordner], { encoding: 'utf8' }));
  // The mail album as its receiver sees it: the archive unpacked into a folder of its own.
  entpackt = path.join(ordner, 'entpackt');
  execFileSync('unzip', ['-q', path.join(ordner, album.zip), '-d', entpackt]);
  browser = await chromium.launch({
    executablePath: process.env.MM_CHROMIUM || '/usr/bin/chromium',
    // The pictures a page opens are read back through a canvas.
    args: ['--no-sandbox', '--disable-gpu', '--allow-file-access-from-files'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (ordner) fs.rmSync(ordner, { recursive: true, force: true });
});

const alben = () => [
  { name: 'HTML Album', ordner: path.join(ordner, album.html) },
  { name: 'Mail Album', ordner: entpackt },
];
const indexUrl = (o = path.join(ordner, album.html)) => pathToFileURL(path.join(o, album.index)).href;

// The thumbnails of the index page in grid order (top to bottom, left to right), linked or not;
// the navigation buttons are linked pictures too.
async function thumbnails(seite) {
  return seite.locator('img').evaluateAll((bilder) =>
    bilder
      .filter((img) => /mmindex/i.test(img.getAttribute('src')))
      .map((img) => {
        const a = img.closest('a');
        const r = img.getBoundingClientRect();
        return { href: a ? a.href : null, src: img.src, geladen: img.complete && img.naturalWidth > 0,
                 breite: r.width, hoehe: r.height, x: r.left, y: r.top };
      })
      .sort((a, b) => a.y - b.y || a.x - b.x));
}

// The pictures the links open, each as the browser reads the file: its size and its colours at
// the middle and near the corners (null for a file that is no picture). All are read at once in
// the page that links them, through a canvas.
async function oeffne(seite, hrefs) {
  return seite.evaluate((liste) => Promise.all(liste.map((href) => new Promise((fertig) => {
    const img = new Image();
    img.onerror = () => fertig(null);
    img.onload = () => {
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const punkt = (x, y) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3));
      const w = img.naturalWidth, h = img.naturalHeight;
      fertig({ groesse: [w, h],
               punkte: [punkt(3, 3), punkt(w >> 1, h >> 1), punkt(w - 4, h - 4), punkt(3, h - 4)] });
    };
    img.src = href;
  }))), hrefs);
}

for (const a of alben()) {
  test(a.name + ': every thumbnail loads and leads to its own photograph', async () => {
    const seite = await neueSeite();
    const fehler = [];
    seite.on('pageerror', (e) => fehler.push(String(e)));
    await seite.goto(indexUrl(a.ordner));
    const t = await thumbnails(seite);
    assert.equal(t.length, album.bilder.length);
    const vollbilder = await oeffne(seite, t.map((b) => b.href).filter((href) => href));
    for (const [k, b] of t.entries()) {
      const quelle = album.bilder[k];
      assert.ok(b.geladen, b.src + ' loads');
      assert.equal(Math.round(b.breite), 100);
      assert.equal(Math.round(b.hoehe), 100);
      // The thumbnail is JPEG data, whatever its name says.
      assert.deepEqual([...fs.readFileSync(new URL(b.src)).subarray(0, 2)], [0xff, 0xd8]);
      if (quelle.fehlt) {
        assert.equal(b.href, null, quelle.quelle + ' is gone: its thumbnail has no link');
        continue;
      }
      // Its link names a file of the album that is the photograph itself (a JPEG may come
      // re-encoded at the album's quality under a name of its own): its size, its colour all
      // over, no frame and no lake.
      assert.ok(b.href, quelle.quelle + ' is linked');
      assert.ok(fs.existsSync(fileURLToPath(b.href)), b.href + ' exists');
      const name = decodeURIComponent(path.basename(new URL(b.href).pathname)).toLowerCase();
      const [stamm, endung] = quelle.quelle.toLowerCase().split('.');
      assert.match(name, new RegExp('^(mmthumb)?' + stamm + '(_\\d+)?\\.' + endung + '$'));
      const voll = vollbilder.shift();
      assert.ok(voll, b.href + ' is a picture');
      assert.deepEqual(voll.groesse, [120, 80]);
      for (const p of voll.punkte)
        assert.ok(p.every((w, i) => Math.abs(w - quelle.farbe[i]) <= 40),
                  quelle.quelle + ': ' + JSON.stringify(voll.punkte) + ' is ' + JSON.stringify(quelle.farbe));
    }
    assert.deepEqual(fehler, []);
    await seite.close();
  });
}

test('the picture whose file is gone is named once at the end of each run', () => {
  const weg = album.bilder.filter((b) => b.fehlt);
  assert.equal(weg.length, 1);
  assert.equal(album.meldungen.length, 2, JSON.stringify(album.meldungen));
  for (const m of album.meldungen) {
    assert.match(m, /^Diese Bilder wurden nicht gefunden und fehlen im HTML Album:/);
    assert.equal(m.split(weg[0].pfad).length - 1, 1, m);
    assert.ok(!album.bilder.some((b) => !b.fehlt && m.includes(b.pfad)), m);
  }
});

test('each caption "zur Seite" leads to the page its picture is on', async () => {
  const seite = await neueSeite();
  await seite.goto(indexUrl());
  const captions = seite.locator('a', { hasText: 'zur Seite' });
  assert.equal(await captions.count(), album.bilder.length);
  const orte = await captions.evaluateAll((links) =>
    links.map((a, i) => ({ i, y: a.getBoundingClientRect().top, x: a.getBoundingClientRect().left }))
      .sort((a, b) => a.y - b.y || a.x - b.x).map((o) => o.i));
  for (const [k, i] of orte.entries()) {
    await seite.goto(indexUrl());
    await captions.nth(i).click();
    await seite.waitForFunction((titel) => document.title === titel, album.bilder[k].seite);
  }
  await seite.close();
});
