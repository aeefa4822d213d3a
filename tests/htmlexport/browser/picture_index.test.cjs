// The picture index page of an exported album, opened in Chromium from files: every thumbnail
// loads, each leads to its full picture and its caption "zur Seite" to the page the picture is
// on. The album comes from mm_html_index_fixture (MM_INDEX_FIXTURE).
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
let album;
let browser;

before(async () => {
  ordner = fs.mkdtempSync(path.join(os.tmpdir(), 'mm-bildindex-'));
  const fixture = process.env.MM_INDEX_FIXTURE;
  assert.ok(fixture, 'MM_INDEX_FIXTURE names the exporter');
  album = JSON.parse(execFileSync(fixture, [ordner], { encoding: 'utf8' }));
  browser = await chromium.launch({
    executablePath: process.env.MM_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (ordner) fs.rmSync(ordner, { recursive: true, force: true });
});

const indexUrl = () => pathToFileURL(path.join(ordner, album.index)).href;

// The linked thumbnails of the index page in grid order (top to bottom, left to right); the
// navigation buttons are linked pictures too.
async function thumbnails(seite) {
  return seite.locator('a:has(img)').evaluateAll((links) =>
    links
      .filter((a) => /mmindex/i.test(a.querySelector('img').getAttribute('src')))
      .map((a) => {
        const img = a.querySelector('img');
        const r = img.getBoundingClientRect();
        return { href: a.href, src: img.src, geladen: img.complete && img.naturalWidth > 0,
                 breite: r.width, hoehe: r.height, x: r.left, y: r.top };
      })
      .sort((a, b) => a.y - b.y || a.x - b.x));
}

test('every thumbnail loads and leads to its full picture', async () => {
  const seite = await browser.newPage();
  const fehler = [];
  seite.on('pageerror', (e) => fehler.push(String(e)));
  await seite.goto(indexUrl());
  const t = await thumbnails(seite);
  assert.equal(t.length, album.bilder.length);
  for (const [k, b] of t.entries()) {
    assert.ok(b.geladen, b.src + ' loads');
    assert.equal(Math.round(b.breite), 100);
    assert.equal(Math.round(b.hoehe), 100);
    // The thumbnail is JPEG data, whatever its name says.
    assert.deepEqual([...fs.readFileSync(new URL(b.src)).subarray(0, 2)], [0xff, 0xd8]);
    // Its link names the full picture, which the browser opens as a picture of its own size.
    assert.equal(decodeURIComponent(path.basename(new URL(b.href).pathname)).toLowerCase(),
                 album.bilder[k].quelle.toLowerCase());
    const voll = await browser.newPage();
    await voll.goto(b.href);
    const groesse = await voll.locator('img').evaluate((img) => [img.naturalWidth, img.naturalHeight]);
    assert.deepEqual(groesse, [120, 80]);
    await voll.close();
  }
  assert.deepEqual(fehler, []);
  await seite.close();
});

test('each caption "zur Seite" leads to the page its picture is on', async () => {
  const seite = await browser.newPage();
  await seite.goto(indexUrl());
  const captions = seite.locator('a', { hasText: 'zur Seite' });
  assert.equal(await captions.count(), album.bilder.length);
  const orte = await captions.evaluateAll((links) =>
    links.map((a, i) => ({ i, y: a.getBoundingClientRect().top, x: a.getBoundingClientRect().left }))
      .sort((a, b) => a.y - b.y || a.x - b.x).map((o) => o.i));
  for (const [k, i] of orte.entries()) {
    await seite.goto(indexUrl());
    await captions.nth(i).click();
    await seite.waitForFunction((titel) => document.title === titel, album.bilder[k].seite, { timeout: 10000 });
  }
  await seite.close();
});
