// Stop signals right after a change: what a session's end, a closed terminal or Ctrl+C does to
// the running program. Whatever the page confirmed must be there at the next start.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { clickButton, startedApp, storedList, typeInto } from './lib/app.mjs';
import { ensureDisplay, sleep, useProfile, waitFor, waitGroupGone } from './lib/harness.mjs';

await ensureDisplay();

const entries = async (app) => (await storedList(app, 'kstv.txs')).map((e) => e.desc).sort();

// Adds an expense described `desc` and waits until its row shows.
async function addEntry(app, desc) {
  await typeInto(app, 'input[aria-label="Kwota transakcji"]', '12,50');
  await typeInto(app, '.entry-form-card .edit-description-picker input', desc);
  await clickButton(app, 'Dodaj wydatek', '.entry-form-card');
  await app.waitForPage((d) => document.querySelector('.history-card .history-list')?.textContent.includes(d),
    { args: [desc], timeoutMs: 5000, message: 'the new row' });
}

// The program ends by itself; its exit status, once the driver is gone too.
async function exitOf(app) {
  app.sessionId = null;
  return app.quit();
}

describe('stop signals', () => {
  // Ctrl+C in a terminal, a closed terminal, a logout: the signal goes to every process of the
  // group, the web engine's helpers included, which must not die before the program has closed.
  test('a stop signal to the whole process group keeps the entry just added', { timeout: 240_000 }, async (t) => {
    const profile = useProfile(t);
    const stops = [
      { signal: 'SIGTERM', delayMs: 0 },
      { signal: 'SIGINT', delayMs: 20 },
      { signal: 'SIGHUP', delayMs: 100 },
      { signal: 'SIGTERM', delayMs: 300 },
    ];
    const added = [];
    const exits = [];
    for (const { signal, delayMs } of stops) {
      const app = await startedApp(t, { profile, until: '.history-card', ownGroup: true });
      const group = await waitFor(() => app.appGroup(), { timeoutMs: 5000, message: 'the app\'s own group' });
      const desc = `Przed ${signal} do grupy po ${delayMs} ms`;
      await addEntry(app, desc);
      added.push(desc);
      await sleep(delayMs);
      process.kill(-group, signal);
      exits.push({ signal, delayMs, ...(await exitOf(app)), stderr: app.appStderr() });
      // The helpers finish writing on their own once the program has gone.
      await waitGroupGone(group);
    }
    const last = await startedApp(t, { profile, until: '.history-card' });
    const kept = await entries(last);
    t.diagnostic(`kept ${added.filter((d) => kept.includes(d)).length} of ${added.length}`);
    assert.deepEqual(kept, [...added].sort());
    assert.deepEqual(exits, stops.map((s) => ({ ...s, code: 0, stderr: '' })));
  });

  // The first signal closes the program; a repeat while it closes changes nothing.
  test('a second stop signal 10 ms after the first neither ends the program early nor loses the entry', { timeout: 180_000 }, async (t) => {
    const profile = useProfile(t);
    const added = [];
    const exits = [];
    for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
      const app = await startedApp(t, { profile, until: '.history-card' });
      const desc = `Przed dwoma ${signal}`;
      await addEntry(app, desc);
      added.push(desc);
      const pid = app.appPid();
      process.kill(pid, signal);
      await sleep(10);
      try {
        process.kill(pid, signal);
      } catch {
        // already gone
      }
      exits.push({ signal, ...(await exitOf(app)), stderr: app.appStderr() });
    }
    const last = await startedApp(t, { profile, until: '.history-card' });
    assert.deepEqual(await entries(last), [...added].sort());
    assert.deepEqual(exits, ['SIGTERM', 'SIGINT', 'SIGHUP'].map((signal) => ({ signal, code: 0, stderr: '' })));
  });
});
