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

// How long a page may take to show what a test waits for: a minute, enough on two cores shared
// with other work.
const WARTEN = 60000;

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
  seite.context().setDefaultTimeout(WARTEN);
  const fehler = [];
  seite.on('pageerror', (e) => fehler.push(String(e)));
  return { seite, fehler };
}

async function titelWird(frame, titel) {
  await frame.waitForFunction((t) => document.title === t, titel);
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
  // The tree cannot reach the menu frame from another file: its script, started when its own
  // frame has loaded, gives up for good (it tries again only while the menu frame is missing
  // or loading), and the plain list stays.
  const code = seite.frame({ name: 'code' });
  assert.ok(code, 'the frameset has a frame "code"');
  await code.waitForLoadState('load');
  assert.equal(await code.evaluate(() => MTMMenuDokument()), false);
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
  await menu.waitForSelector('#mtm-baum');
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

// The search box of the third page, from files: the pages found are listed below the form as
// links, and the options change what is found.
test('from files: the search box lists the pages found and opens them', async () => {
  const { seite, fehler } = await neueSeite();
  await seite.goto(pathToFileURL(path.join(ordner, SEITEN[2] + '.htm')).href);
  assert.equal(await seite.title(), 'T3');
  const form = seite.locator('form[name="mf"]');

  async function suche(text, { lc = false, r = 'und' } = {}) {
    await form.locator('input[name="eingabe"]').fill(text);
    await form.locator('input[name="lc"]').setChecked(lc);
    await form.locator(`input[name="r"][value="${r}"]`).check();
    await form.locator('input[value*="Suche starten"]').click();
    const liste = seite.locator('#mm-suchergebnis');
    return { links: await liste.locator('a').allTextContents(), text: await liste.textContent() };
  }

  const faelle = [
    ['Übersicht', {}, ['T2']],
    ['übersicht', {}, ['T2']],
    ['übersicht', { lc: true }, []],
    ['Übersicht', { lc: true }, ['T2']],
    ['Übersicht Tom', {}, []],
    ['Übersicht Tom', { r: 'oder' }, ['T2', 'T3']],
    ['Übersicht', { r: 'nicht' }, ['T1', 'T3']],
    ['weit', {}, ['T1', 'T2', 'T3']],
  ];
  for (const [text, optionen, erwartet] of faelle) {
    const { links, text: inhalt } = await suche(text, optionen);
    assert.deepEqual(links, erwartet, `${text} ${JSON.stringify(optionen)}`);
    if (erwartet.length === 0) assert.match(inhalt, /Keine Seite gefunden\./);
  }

  // The list stands inside the page, below the form; Enter in the field searches too, and the
  // form is not sent (the page stays).
  await form.locator('input[name="eingabe"]').fill('Übersicht');
  await form.locator('input[name="r"][value="und"]').check();
  await form.evaluate((f) => f.addEventListener('submit', (e) => { window.mmGesendet = !e.defaultPrevented; }));
  await form.locator('input[name="eingabe"]').press('Enter');
  await seite.waitForFunction(() => 'mmGesendet' in window);
  assert.equal(await seite.evaluate(() => window.mmGesendet), false);
  assert.equal(await seite.title(), 'T3');
  const link = seite.locator('#mm-suchergebnis a');
  assert.deepEqual(await link.allTextContents(), ['T2']);
  await link.click();
  await seite.waitForFunction(() => document.title === 'T2');
  assert.deepEqual(fehler, []);
  await seite.close();
});

// The first page plays a MIDI file: the album carries it rendered for browsers, which play it
// once the visitor clicks into the page.
test('from files: the MIDI music of page 1 plays after a click', async () => {
  const { seite, fehler } = await neueSeite();
  await seite.goto(pathToFileURL(path.join(ordner, SEITEN[0] + '.htm')).href);
  assert.equal(await seite.title(), 'T1');
  assert.equal(await seite.locator('audio#mmmusik').getAttribute('src'), 'lied.mid.ogg');
  await seite.mouse.click(5, 5);
  await seite.waitForFunction(() => {
    const a = document.getElementById('mmmusik');
    return !a.error && !a.paused && a.currentTime > 0.5;
  });
  assert.ok(await seite.evaluate(() => document.getElementById('mmmusik').duration) >= 1.9);
  assert.deepEqual(fehler, []);
  await seite.close();
});

// The mail variant: its archive lists the album, and unpacked elsewhere it opens from files.
test('the mail archive unpacked opens and reaches page 2 from the menu', async () => {
  const fixture = process.env.MM_ALBUM_FIXTURE;
  const mailOrdner = fs.mkdtempSync(path.join(os.tmpdir(), 'mm-mail-'));
  const entpackt = fs.mkdtempSync(path.join(os.tmpdir(), 'mm-entpackt-'));
  try {
    const [fs_name, archiv, mail] = execFileSync(fixture, [mailOrdner, '--mail'], { encoding: 'utf8' }).trim().split('\n');
    assert.equal(fs_name, ALBUM + '.html');
    assert.equal(archiv, path.join(mailOrdner, 'mm' + ALBUM + '.zip'));
    assert.equal(mail, ['mail:xdg-email', '--subject', 'Hallo', '--attach', archiv].join('\t'));

    execFileSync('unzip', ['-l', archiv], { encoding: 'utf8' });
    const liste = execFileSync('unzip', ['-Z1', archiv], { encoding: 'utf8' }).trim().split('\n');
    for (const name of [...SEITEN.map((s) => s + '.htm'), ALBUM + '.html', 'menu.html', 'code.html', 'mtmcode.js',
                        'daten.js', 'suchscr.js', 'menu-images/menu_tee.gif', 'lied.mid.ogg'])
      assert.ok(liste.includes(name), name + ' is in the archive:\n' + liste.join('\n'));
    // The music goes rendered; the MIDI file itself, which no page names, stays out.
    assert.ok(!liste.includes('lied.mid'), liste.join('\n'));
    assert.ok(!liste.some((n) => n.endsWith('.zip') || n.startsWith('/') || n.includes('..')), liste.join('\n'));

    execFileSync('unzip', ['-q', archiv, '-d', entpackt]);
    const { seite, fehler } = await neueSeite();
    await seite.goto(pathToFileURL(path.join(entpackt, ALBUM + '.html')).href);
    await titelWird(textFrame(seite), 'T1');
    // The first page's music came along and loads.
    await textFrame(seite).waitForFunction(() => {
      const a = document.getElementById('mmmusik');
      return a && !a.error && a.readyState >= 1 && a.duration >= 1.9;
    });
    const menu = seite.frame({ name: 'menu' });
    await menu.waitForLoadState('load');
    await menu.locator('a[target="text"]').nth(1).click();
    await titelWird(textFrame(seite), 'T2');
    assert.deepEqual(fehler, []);
    await seite.close();
  } finally {
    fs.rmSync(mailOrdner, { recursive: true, force: true });
    fs.rmSync(entpackt, { recursive: true, force: true });
  }
});

// A panorama of the second page whose first picture is damaged and whose third was deleted
// before the export: the run names both in its one message, the page lists the two pictures
// present, and the viewer starts with the first of them and plays on past the one deleted to
// the last.
test('from files: a panorama plays on past the pictures the run left out', async () => {
  const fixture = process.env.MM_ALBUM_FIXTURE;
  const panoOrdner = fs.mkdtempSync(path.join(os.tmpdir(), 'mm-pano-'));
  try {
    const zeilen = execFileSync(fixture, [panoOrdner, '--panorama'], { encoding: 'utf8' }).trim().split('\n');
    assert.equal(zeilen[0], ALBUM + '.html');
    const meldungen = zeilen.filter((z) => z.startsWith('message:')).map((z) => JSON.parse(z.slice(8))[0]);
    assert.equal(meldungen.length, 1, zeilen.join('\n'));
    assert.match(meldungen[0],
      /Diese Bilder wurden nicht gefunden und fehlen im HTML Album:\r[^\r]*\/weg\.png \(1 Seite: Übersicht\)/);
    assert.match(meldungen[0],
      /Diese Bilder konnten nicht gelesen werden und fehlen im HTML Album:\r[^\r]*\/kaputt\.png \(1 Seite: Übersicht\): \S/);

    const datei = path.join(panoOrdner, SEITEN[1] + '.htm');
    const html = fs.readFileSync(datei, 'latin1');
    const liste = [...html.matchAll(/<PARAM NAME=URL(\d+) VALUE="([^",]*),/g)].map((m) => [m[1], m[2]]);
    assert.deepEqual(liste, [['0', 'rot.png'], ['1', 'blau.png']]);
    assert.ok(!fs.existsSync(path.join(panoOrdner, 'kaputt.png')));

    const { seite, fehler } = await neueSeite();
    // Every picture the viewer shows, in turn, however fast the jumps come.
    await seite.addInitScript(() => {
      window.mmGezeigt = [];
      new MutationObserver((aenderungen) => {
        for (const a of aenderungen) window.mmGezeigt.push(a.target.getAttribute('data-gezeigt'));
      }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-gezeigt'] });
    });
    await seite.goto(pathToFileURL(datei).href);
    // The timed jump of the first picture shown leads past the one deleted.
    await seite.waitForFunction(() => window.mmGezeigt.includes('1'));
    assert.deepEqual(await seite.evaluate(() => window.mmGezeigt), ['0', '1']);
    assert.equal(await seite.locator('canvas[data-applet="orbivu.class"]').getAttribute('data-bild'), 'geladen');
    assert.deepEqual(fehler, []);
    await seite.close();
  } finally {
    fs.rmSync(panoOrdner, { recursive: true, force: true });
  }
});
