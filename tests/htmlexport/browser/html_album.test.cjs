// An album exported by the program, opened in Chromium: from files, where every file is a site
// of its own and the menu column keeps its plain list, and served over http, where the tree
// menu draws itself. The album comes from mm_html_album_fixture (MM_ALBUM_FIXTURE).
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { chromium } = require('playwright-core');

const SEITEN = ['Bilder #1', 'Übersicht', 'Tom & "Jerry" <b>'];
const ALBUM = 'Fotos & "Co" <2024>';

let ordner;
let frameset;
let browser;
let server;
let port;

before(async () => {
  ordner = fs.mkdtempSync(path.join(os.tmpdir(), 'mm-album-'));
  const fixture = process.env.MM_ALBUM_FIXTURE;
  assert.ok(fixture, 'MM_ALBUM_FIXTURE names the exporter');
  frameset = execFileSync(fixture, [ordner], { encoding: 'utf8' }).trim();
  assert.equal(frameset, ALBUM + '.html');

  browser = await chromium.launch({
    executablePath: process.env.MM_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu'],
  });

  const typen = { '.html': 'text/html', '.htm': 'text/html', '.js': 'text/javascript', '.gif': 'image/gif',
                  '.jpg': 'image/jpeg' };
  server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname).replace(/^\/+/, '');
    const datei = path.join(ordner, rel);
    if (!datei.startsWith(ordner + path.sep) || !fs.existsSync(datei) || !fs.statSync(datei).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': typen[path.extname(datei).toLowerCase()] || 'application/octet-stream' });
    fs.createReadStream(datei).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  port = server.address().port;
});

after(async () => {
  if (browser) await browser.close();
  if (server) await new Promise((resolve) => server.close(resolve));
  if (ordner) fs.rmSync(ordner, { recursive: true, force: true });
});

// A page of the browser that records uncaught errors of any of its frames.
async function neueSeite() {
  const seite = await browser.newPage();
  const fehler = [];
  seite.on('pageerror', (e) => fehler.push(String(e)));
  return { seite, fehler };
}

async function titelWird(frame, titel) {
  await frame.waitForFunction((t) => document.title === t, titel, { timeout: 10000 });
}

function textFrame(seite) {
  const f = seite.frame({ name: 'text' });
  assert.ok(f, 'the frameset has a frame "text"');
  return f;
}

test('from files: page 1 in "text", the plain menu in list order, every page reached', async () => {
  const { seite, fehler } = await neueSeite();
  await seite.goto(pathToFileURL(path.join(ordner, frameset)).href);
  assert.equal(await seite.title(), ALBUM + ' wurde mit mirvomirvo erstellt');
  await titelWird(textFrame(seite), 'T1');

  const menu = seite.frame({ name: 'menu' });
  await menu.waitForLoadState('load');
  // The tree cannot reach the menu frame from another file: the plain list stays.
  await seite.waitForTimeout(500);
  assert.equal(await menu.locator('#mtm-baum').count(), 0);
  const links = menu.locator('a[target="text"]');
  assert.deepEqual(await links.allTextContents(), SEITEN);

  for (const i of [2, 1, 0]) {
    await links.nth(i).click();
    await titelWird(textFrame(seite), 'T' + (i + 1));
  }
  // The page's own link to the next page.
  await titelWird(textFrame(seite), 'T1');
  await textFrame(seite).locator('a', { hasText: 'weiter' }).click();
  await titelWird(textFrame(seite), 'T2');
  await textFrame(seite).locator('a', { hasText: 'weiter' }).click();
  await titelWird(textFrame(seite), 'T3');
  assert.deepEqual(fehler, []);
  await seite.close();
});

test('served over http: the tree is drawn and its items load their pages', async () => {
  const { seite, fehler } = await neueSeite();
  await seite.goto(`http://127.0.0.1:${port}/${encodeURIComponent(frameset)}`);
  await titelWird(textFrame(seite), 'T1');

  const menu = seite.frame({ name: 'menu' });
  await menu.waitForSelector('#mtm-baum', { timeout: 10000 });
  assert.equal(await menu.locator('#mtm-baum .mtm-root').textContent(), '\u00a0' + ALBUM);
  const items = menu.locator('#mtm-baum a.mtm-link');
  assert.deepEqual(await items.allTextContents(), SEITEN);
  // Every picture of the tree is there.
  const bilder = await menu.locator('#mtm-baum img').evaluateAll((imgs) =>
    imgs.map((b) => ({ src: b.getAttribute('src'), ok: b.complete && b.naturalWidth > 0 })));
  assert.equal(bilder.length, 1 + 2 * SEITEN.length); // the root, and a branch and an icon per page
  for (const b of bilder) assert.ok(b.ok, b.src + ' loads');

  for (const i of [2, 0, 1]) {
    await items.nth(i).click();
    await titelWird(textFrame(seite), 'T' + (i + 1));
  }
  assert.deepEqual(fehler, []);
  await seite.close();
});
