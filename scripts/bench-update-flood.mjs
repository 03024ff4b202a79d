#!/usr/bin/env node
// The update check against a manifest server that sends without end, and prints the figures
// (not a test: nothing passes or fails here).
//
//   node scripts/bench-update-flood.mjs [BUILD_DIR] [--runs N]
//   (BUILD_DIR default: $KESTAVO_BUILD_DIR, else build/)
//
// The server on 127.0.0.1 answers the manifest with a body that never ends (or one declaring
// 10^12 bytes), as fast as loopback takes it or at 1 MiB/s, and ends each answer itself after
// 30 s. Each run starts the app on a fresh profile and measures, for the silent check at start
// and then for a manual check ("Sprawdź aktualizacje"):
//   - until the engine closed the connection, counted from the answer's start, and the MiB the
//     server had written by then (what the engine read, plus at most a few MiB of socket buffers);
//   - for the manual check, until its failure message showed;
//   - then, with a plain manifest served again, until a further manual check reached the server.
// The page stops reading past 64 KiB; the figures show how long the engine goes on.
import http from 'node:http';

const { ensureDisplay, killAll, makeProfile, sleep } = await import('../tests/e2e/lib/harness.mjs');
const { answerDialog, clickButton, openApp, openView } = await import('../tests/e2e/lib/app.mjs');
const { benchArgs, loadAverageLine, medianAndRange } = await import('./bench-seeded.mjs');

const { runs: RUNS } = benchArgs(process.argv.slice(2), { runs: 3 });
const SENDER_LIMIT_MS = 30_000;
const FAILED = 'Nie udało się pobrać informacji o dostępnej aktualizacji.';

// answers: 'flood' | 'plain'; rate: null (as fast as loopback allows) or bytes per second.
async function floodServer({ rate, declared }) {
  const server = { answers: 'flood', streams: [], requests: 0 };
  const http_ = http.createServer((req, res) => {
    server.requests += 1;
    const headers = { 'content-type': 'application/json', 'access-control-allow-origin': req.headers.origin ?? '*' };
    if (server.answers === 'plain') {
      res.writeHead(200, headers);
      res.end('{"version":"1.6.7"}');
      return;
    }
    if (declared) headers['content-length'] = String(1e12);
    res.writeHead(200, headers);
    const stream = { startedAt: Date.now(), bytes: 0, closedAt: 0, endedBySender: false };
    server.streams.push(stream);
    res.on('close', () => {
      stream.closedAt = Date.now();
    });
    const chunk = Buffer.alloc(64 * 1024, 'x');
    const tooLong = () => {
      if (Date.now() - stream.startedAt < SENDER_LIMIT_MS) return false;
      stream.endedBySender = true;
      res.destroy();
      return true;
    };
    const pump = () => {
      while (!stream.closedAt && !tooLong()) {
        stream.bytes += chunk.length;
        if (!res.write(chunk)) {
          res.once('drain', pump);
          return;
        }
      }
    };
    if (rate === null) {
      setImmediate(pump);
      return;
    }
    const timer = setInterval(() => {
      if (stream.closedAt || tooLong()) {
        clearInterval(timer);
        return;
      }
      stream.bytes += chunk.length;
      res.write(chunk);
    }, (chunk.length / rate) * 1000);
  });
  await new Promise((resolve) => http_.listen(0, '127.0.0.1', resolve));
  server.url = `http://127.0.0.1:${http_.address().port}/wersja.json`;
  server.stop = () => new Promise((resolve) => {
    http_.closeAllConnections();
    http_.close(resolve);
  });
  return server;
}

const dialogText = (app) => app.execute(() => document.querySelector('.app-dialog #app-dialog-text')?.textContent ?? null);

async function closedStream(stream) {
  while (!stream.closedAt) await sleep(50);
  return { ms: stream.closedAt - stream.startedAt, mib: stream.bytes / 1048576, endedBySender: stream.endedBySender };
}

async function measure(sender) {
  const server = await floodServer(sender);
  const profile = makeProfile();
  let app = null;
  try {
    app = await openApp({
      profile,
      env: { KESTAVO_UPDATE_MANIFEST_URL: server.url, KESTAVO_UPDATE_PAGE_URL: 'https://kestavo.example/pobierz' },
    });
    while (server.streams.length === 0) await sleep(50);
    const silent = await closedStream(server.streams[0]);

    await openView(app, 'Ustawienia', '#settings-updates');
    const clicked = Date.now();
    await clickButton(app, 'Sprawdź aktualizacje', '#settings-updates');
    let message = null;
    while (Date.now() - clicked < 40_000 && (message = await dialogText(app)) === null) await sleep(50);
    const messageMs = message === FAILED ? Date.now() - clicked : null;
    // Its request may reach the server only once the engine has let go of the first answer.
    const waited = Date.now();
    while (server.streams.length < 2 && Date.now() - waited < SENDER_LIMIT_MS + 5000) await sleep(50);
    const manual = server.streams.length > 1 ? await closedStream(server.streams[1]) : null;
    if (message !== null) await answerDialog(app);

    server.answers = 'plain';
    const before = server.requests;
    const asked = Date.now();
    await clickButton(app, 'Sprawdź aktualizacje', '#settings-updates');
    while (Date.now() - asked < 40_000 && server.requests === before) await sleep(50);
    const laterMs = server.requests > before ? Date.now() - asked : null;
    return { silent, manual, messageMs, laterMs };
  } finally {
    await app?.kill();
    await profile.cleanup();
    await server.stop();
  }
}

const stopped = (s) => (s === null ? 'no request' : `${(s.ms / 1000).toFixed(1)} s${s.endedBySender ? ' (sender)' : ''}`);

await ensureDisplay();
try {
  const senders = [
    { name: 'as fast as loopback, no length', rate: null, declared: false },
    { name: 'as fast as loopback, 10^12 bytes declared', rate: null, declared: true },
    { name: '1 MiB/s, no length', rate: 1048576, declared: false },
  ];
  const rows = [];
  for (let run = 0; run < RUNS; run++) {
    for (const sender of senders) {
      const r = await measure(sender);
      rows.push({ sender: sender.name, ...r });
      console.log(`${sender.name}: silent check stopped after ${stopped(r.silent)} and ${r.silent.mib.toFixed(1)} MiB; ` +
        `manual check stopped after ${stopped(r.manual)}${r.manual ? ` and ${r.manual.mib.toFixed(1)} MiB` : ''}, ` +
        `its message after ${r.messageMs === null ? 'none within 40 s' : `${(r.messageMs / 1000).toFixed(1)} s`}; ` +
        `a later check reached the server after ${r.laterMs === null ? 'none within 40 s' : `${(r.laterMs / 1000).toFixed(1)} s`}`);
    }
  }
  console.log(`\n${RUNS} runs per sender; median (range); the target: the engine stops within 3 s of the answer's start`);
  for (const { name } of senders) {
    const mine = rows.filter((r) => r.sender === name);
    const secs = mine.map((r) => r.silent.ms / 1000);
    console.log(`${name}:`);
    console.log(`  silent check: engine stopped after ${medianAndRange(secs)} s (${medianAndRange(secs.map((s) => s / 3), 2)}× the target), ` +
      `${medianAndRange(mine.map((r) => r.silent.mib))} MiB written`);
    const manual = mine.filter((r) => r.manual);
    if (manual.length) {
      const m = manual.map((r) => r.manual.ms / 1000);
      console.log(`  manual check: engine stopped after ${medianAndRange(m)} s (${medianAndRange(m.map((s) => s / 3), 2)}× the target), ` +
        `${medianAndRange(manual.map((r) => r.manual.mib))} MiB written`);
    }
    const messages = mine.filter((r) => r.messageMs !== null).map((r) => r.messageMs / 1000);
    if (messages.length) console.log(`  failure message after ${medianAndRange(messages)} s (${messages.length} of ${mine.length} shown)`);
    const later = mine.filter((r) => r.laterMs !== null).map((r) => r.laterMs / 1000);
    console.log(`  a later check reached the server in ${later.length} of ${mine.length} runs${later.length ? `, after ${medianAndRange(later)} s` : ''}`);
  }
  console.log(loadAverageLine());
} finally {
  await killAll();
}
