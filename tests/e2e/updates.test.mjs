// End-to-end tests of the update check, the change log and the about dialog. The test build
// takes the manifest and download-page addresses from its environment; here they point at a
// local server, whose answers each test chooses.
import assert from 'node:assert/strict';
import http from 'node:http';
import { describe, test } from 'node:test';

import { answerDialog, clickButton, openView, startedApp, waitUntilUsable } from './lib/app.mjs';
import {
  Keys,
  START_PAGE,
  appBinary,
  ensureDisplay,
  registerFakeBrowser,
  sleep,
  startApp,
  useProfile,
  waitFor,
} from './lib/harness.mjs';

await ensureDisplay();

const T = { timeout: 120_000 };
const PAGE_URL = 'https://kestavo.example/pobierz';
const UP_TO_DATE = 'Aktualnie posiadasz najnowszą wersję.';
const FETCH_FAILED = 'Nie udało się pobrać informacji o dostępnej aktualizacji.';

// A manifest server on 127.0.0.1. It admits the app's origin the way a real one must: with
// Access-Control-Allow-Origin (the page's fetch is cross-origin, from kestavo://app.localhost).
async function manifestServer(t) {
  const server = {
    body: '{"version":"1.6.7"}',
    // When set, writes the body itself (headers are sent): (res) => void.
    send: null,
    // Further response headers.
    headers: {},
    requests: [],
  };
  const http_ = http.createServer((req, res) => {
    server.requests.push({ url: req.url, origin: req.headers.origin });
    res.writeHead(200, {
      'content-type': 'application/json',
      'access-control-allow-origin': req.headers.origin ?? '*',
      ...server.headers,
    });
    if (server.send) server.send(res);
    else res.end(server.body);
  });
  await new Promise((resolve) => http_.listen(0, '127.0.0.1', resolve));
  server.url = `http://127.0.0.1:${http_.address().port}/wersja.json`;
  server.stop = () => new Promise((resolve) => {
    http_.closeAllConnections();
    http_.close(resolve);
  });
  t.after(() => server.stop());
  return server;
}

function updateEnv(server) {
  return { KESTAVO_UPDATE_MANIFEST_URL: server.url, KESTAVO_UPDATE_PAGE_URL: PAGE_URL };
}

async function pressEscape(app) {
  await app.cmd('POST', '/actions', {
    actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: Keys.ESCAPE }, { type: 'keyUp', value: Keys.ESCAPE }] }],
  });
  await app.cmd('DELETE', '/actions');
}

// A press at a point of the window, whatever lies there (the about dialog's backdrop).
async function clickAt(app, x, y) {
  await app.cmd('POST', '/actions', {
    actions: [{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [{ type: 'pointerMove', x, y, origin: 'viewport' }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
    }],
  });
  await app.cmd('DELETE', '/actions');
}

function dialogText(app) {
  return app.execute(() => document.querySelector('.app-dialog #app-dialog-text')?.textContent ?? null);
}

async function waitForOffer(app, version) {
  const text = await waitFor(() => dialogText(app), { timeoutMs: 10000, message: 'the update offer' });
  assert.equal(text, `Dostępna nowa wersja ${version}.\n\nOtworzyć stronę pobierania?`);
  const buttons = await app.execute(() => [...document.querySelectorAll('.app-dialog button')].map((b) => b.textContent));
  assert.deepEqual(buttons, ['Zamknij', 'Pobierz']);
}

async function manualCheck(app) {
  await clickButton(app, 'Sprawdź aktualizacje', '#settings-updates');
}

describe('update check', () => {
  test('manual check: same, older, newer version and the server down, each with its message', T, async (t) => {
    const server = await manifestServer(t);
    const profile = useProfile(t);
    const browser = registerFakeBrowser(profile);
    const app = await startedApp(t, { profile, env: updateEnv(server) });
    // The silent check at start asked once and, the version being the same, said nothing.
    await waitFor(() => server.requests.length === 1, { timeoutMs: 5000, message: 'the silent check' });
    await sleep(300);
    assert.equal(await dialogText(app), null);
    assert.match(server.requests[0].url, /^\/wersja\.json\?_=\d{13}$/);
    assert.equal(server.requests[0].origin, 'kestavo://app.localhost');

    await openView(app, 'Ustawienia', '#settings-updates');
    const line = await app.execute(() => document.querySelector('#settings-updates .settings-row-copy p').textContent);
    assert.equal(line, 'Obecnie zainstalowana wersja: 1.6.7');

    await manualCheck(app);
    assert.equal(await answerDialog(app), UP_TO_DATE);

    server.body = '{"version":"1.6.6"}';
    await manualCheck(app);
    assert.equal(await answerDialog(app), UP_TO_DATE);

    server.body = '{"version":"1.6.8"}';
    await manualCheck(app);
    await waitForOffer(app, '1.6.8');
    await pressEscape(app);
    await app.waitForPage(() => !document.querySelector('.app-dialog'), { timeoutMs: 5000, message: 'the offer closed by Escape' });

    await server.stop();
    await manualCheck(app);
    assert.equal(await answerDialog(app), FETCH_FAILED);

    assert.deepEqual(browser.addresses(), [], 'no page was opened');
    assert.equal(await app.execute(() => Object.keys(localStorage).filter((k) => /update|wersj/i.test(k)).length), 0);
  });

  test('the offer at start: closed with Escape it comes back at the next start; "Pobierz" opens the page once', T, async (t) => {
    const server = await manifestServer(t);
    server.body = '{"version":"1.7"}';
    const profile = useProfile(t);
    const browser = registerFakeBrowser(profile);
    const app = await startedApp(t, { profile, env: updateEnv(server) });
    await waitForOffer(app, '1.7');

    await pressEscape(app);
    await app.waitForPage(() => !document.querySelector('.app-dialog'), { timeoutMs: 5000, message: 'the offer closed' });
    // The interface is usable again.
    await clickButton(app, 'Kategorie', 'aside.sidebar');
    assert.equal(await app.execute(() => document.querySelector('.workspace-topbar h1').textContent), 'Kategorie');

    await app.navigate(START_PAGE);
    await waitUntilUsable(app);
    await waitForOffer(app, '1.7');
    await clickButton(app, 'Pobierz', '.app-dialog');
    await waitFor(() => browser.addresses().length > 0, { timeoutMs: 10000, message: 'the page handed to the system' });
    await clickButton(app, 'Pobierz', '.app-dialog');
    await sleep(1000);
    assert.deepEqual(browser.addresses(), [PAGE_URL]);
    assert.notEqual(await dialogText(app), null, 'the offer stays after "Pobierz"');
  });

  test('without addresses the program asks nowhere; the manual check reports the failure', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile });
    await clickButton(app, 'Ustawienia', 'aside.sidebar');
    await manualCheck(app);
    assert.equal(await answerDialog(app), FETCH_FAILED);
    const requests = await app.execute(() =>
      performance.getEntriesByType('resource').map((e) => e.name).filter((name) => !name.startsWith(location.origin)),
    );
    assert.deepEqual(requests, []);
  });

  test('the shipped program ignores the addresses in its environment', T, async (t) => {
    const server = await manifestServer(t);
    server.body = '{"version":"9.9"}';
    const profile = useProfile(t);
    const proc = startApp({ profile, binary: appBinary('shipped'), env: updateEnv(server) });
    t.after(() => proc.kill());
    await proc.waitForWindow({ timeoutMs: 20000 });
    await sleep(4000);
    assert.deepEqual(server.requests, []);
  });
});

// A body sent in pieces (no length declared), of about `kib` KiB.
function sendLarge(kib) {
  return (res) => {
    res.write('{"version":"1.6.8","notes":"');
    for (let i = 0; i < kib; i++) res.write('x'.repeat(1024));
    res.end('"}');
  };
}

// A body without end (or short of a length it declared), 64 KiB every 20 ms, until the app
// closes the connection.
function sendEndless() {
  const chunk = 'x'.repeat(64 * 1024);
  const stream = { startedAt: 0, closedAt: 0, bytes: 0 };
  stream.sent = () => stream.bytes;
  stream.send = (res) => {
    stream.startedAt = Date.now();
    const timer = setInterval(() => {
      if (res.writableLength > 1048576) return;
      stream.bytes += chunk.length;
      res.write(chunk);
    }, 20);
    res.on('close', () => {
      clearInterval(timer);
      stream.closedAt = Date.now();
    });
    res.write('{"version":"1.6.8","notes":"');
  };
  return stream;
}

// A body that starts at once and ends only after `ms`.
function sendSlowly(ms) {
  return (res) => {
    res.write('{"version":"1.6.8",');
    const timer = setTimeout(() => res.end('"notes":""}'), ms);
    res.on('close', () => clearTimeout(timer));
  };
}

describe('update manifests that are too large, too slow or too long to show', () => {
  test('a manifest over 64 KiB, or one not complete within 10 s, counts as not fetched; the silent check says nothing', T, async (t) => {
    const server = await manifestServer(t);
    server.send = sendLarge(100);
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, env: updateEnv(server) });
    await waitFor(() => server.requests.length === 1, { timeoutMs: 5000, message: 'the silent check' });
    await sleep(1500);
    assert.equal(await dialogText(app), null);

    await openView(app, 'Ustawienia', '#settings-updates');
    await manualCheck(app);
    assert.equal(await answerDialog(app), FETCH_FAILED);

    server.send = sendSlowly(14_000);
    const started = Date.now();
    await manualCheck(app);
    const text = await waitFor(() => dialogText(app), { timeoutMs: 20_000, message: 'the manual check\'s answer' });
    const waited = Date.now() - started;
    assert.equal(text, FETCH_FAILED);
    assert.ok(waited >= 9_000 && waited < 13_000, `answered after ${waited} ms`);
    await answerDialog(app);
  });

  // Sent at about 3 MiB/s, a fast line from the maker's site: the page's cut must end the
  // transfer, not only its own reading.
  for (const declared of [false, true]) {
    test(`an endless manifest${declared ? ' declaring a length of 128 MiB' : ''}: the transfer itself is called off past 64 KiB, well within 10 s`, T, async (t) => {
      const server = await manifestServer(t);
      const stream = sendEndless();
      server.send = stream.send;
      if (declared) server.headers = { 'content-length': String(128 * 1048576) };
      const profile = useProfile(t);
      const app = await startedApp(t, { profile, env: updateEnv(server) });
      await waitFor(() => stream.startedAt, { timeoutMs: 10000, message: 'the silent check' });
      const closedAt = await waitFor(() => stream.closedAt, { timeoutMs: 12000, message: 'the app to close the transfer' });
      const took = closedAt - stream.startedAt;
      t.diagnostic(`closed after ${took} ms and ${(stream.sent() / 1048576).toFixed(1)} MiB sent`);
      assert.ok(took < 5000, `closed after ${took} ms`);
      assert.equal(await dialogText(app), null);
    });
  }

  test('a long note: the offer shows its first 2,000 characters, scrolls its text and keeps both buttons on screen', T, async (t) => {
    const server = await manifestServer(t);
    // Short lines make a tall text even once it is cut.
    let notes = '';
    for (let i = 1; notes.length < 5000; i++) notes += `Poprawka ${i}.\n`;
    server.body = JSON.stringify({ version: '1.6.8', notes });
    const profile = useProfile(t);
    const browser = registerFakeBrowser(profile);
    const app = await startedApp(t, { profile, env: updateEnv(server) });
    const text = await waitFor(() => dialogText(app), { timeoutMs: 10000, message: 'the update offer' });
    assert.equal(text, `Dostępna nowa wersja 1.6.8.\n\nZmiany:\n${notes.slice(0, 2000)}…\n\nOtworzyć stronę pobierania?`);

    const layout = await app.execute(() => {
      const box = document.querySelector('.app-dialog');
      const body = document.querySelector('.app-dialog #app-dialog-text');
      const seen = (el) => {
        const r = el.getBoundingClientRect();
        const onScreen = r.top >= 0 && r.bottom <= window.innerHeight && r.height > 0;
        return onScreen && document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)?.closest('button') === el;
      };
      return {
        buttons: [...box.querySelectorAll('button')].map((b) => [b.textContent, seen(b)]),
        boxInWindow: box.getBoundingClientRect().bottom <= window.innerHeight,
        textScrolls: body.scrollHeight > body.clientHeight,
      };
    });
    assert.deepEqual(layout, { buttons: [['Zamknij', true], ['Pobierz', true]], boxInWindow: true, textScrolls: true });

    await clickButton(app, 'Pobierz', '.app-dialog');
    await waitFor(() => browser.addresses().length > 0, { timeoutMs: 10000, message: 'the page handed to the system' });
    assert.deepEqual(browser.addresses(), [PAGE_URL]);
  });
});

describe('change log and about', () => {
  test('the change log lists five versions; the about dialog opens and closes', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile });
    await clickButton(app, 'Dziennik zmian', 'aside.sidebar');
    const log = await app.waitForPage(() => {
      const cards = [...document.querySelectorAll('.workspace-content article.card')];
      if (cards.length === 0) return null;
      return {
        title: document.querySelector('.workspace-topbar h1').textContent,
        versions: cards.map((card) => card.querySelector('h1').textContent),
        date: cards[0].querySelector('code').textContent,
        strong: [...document.querySelectorAll('.workspace-content strong')].map((s) => s.textContent).slice(0, 2),
      };
    });
    assert.deepEqual(log, {
      title: 'Dziennik zmian',
      versions: ['1.6.7', '1.6.6', '1.6.5', '1.6.4', '1.6.3'],
      date: 'Data aktualizacji: 02.11.2026',
      strong: ['Tagi', 'Tagi'],
    });

    const about = () => app.execute(() => {
      const dialog = document.querySelector('[role="dialog"][aria-modal="true"]:not(.app-dialog)');
      return dialog ? dialog.textContent : null;
    });
    await clickButton(app, 'O aplikacji', 'aside.sidebar');
    assert.match(await about(), /Kestavo\s*Wersja 1\.6\.7/);
    assert.equal(await app.execute(() => document.querySelector('.workspace-topbar h1').textContent), 'Dziennik zmian');
    await pressEscape(app);
    assert.notEqual(await about(), null, 'Escape leaves the about dialog open');
    // A press outside the card closes it.
    await clickAt(app, 1500, 60);
    await app.waitForPage(() => !document.querySelector('.bg-black\\/60'), { timeoutMs: 5000, message: 'the about dialog closed' });

    await clickButton(app, 'O aplikacji', 'aside.sidebar');
    await clickButton(app, 'Zamknij', '[role="dialog"]');
    assert.equal(await about(), null);
  });
});
