// Stop signals right after a change: what a session's end, a closed terminal or Ctrl+C does to
// the running program. Whatever the page confirmed must be there at the next start, and the
// program closes as its window's close button would.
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

// target "app": the program alone; "group": its whole process group, the web engine's helpers
// included, which must not die before the program has closed (Ctrl+C in a terminal, a closed
// terminal, a logout). delayMs: after the new row shows. repeat: the same signal again 10 ms
// later, while the program closes; it neither ends it early nor loses the entry.
const stops = [
  { target: 'app', signal: 'SIGTERM', delayMs: 0 },
  { target: 'app', signal: 'SIGHUP', delayMs: 20 },
  { target: 'app', signal: 'SIGINT', delayMs: 100 },
  { target: 'app', signal: 'SIGTERM', delayMs: 300 },
  { target: 'group', signal: 'SIGTERM', delayMs: 0 },
  { target: 'group', signal: 'SIGINT', delayMs: 20 },
  { target: 'group', signal: 'SIGHUP', delayMs: 100 },
  { target: 'group', signal: 'SIGTERM', delayMs: 300 },
  { target: 'app', signal: 'SIGTERM', delayMs: 0, repeat: true },
  { target: 'app', signal: 'SIGINT', delayMs: 0, repeat: true },
  { target: 'app', signal: 'SIGHUP', delayMs: 0, repeat: true },
];

describe('stop signals', () => {
  test('a stop signal right after an entry is added closes the program normally and keeps the entry', { timeout: 480_000 }, async (t) => {
    const profile = useProfile(t);
    const added = [];
    const exits = [];
    for (const stop of stops) {
      const { target, signal, delayMs, repeat = false } = stop;
      const app = await startedApp(t, { profile, until: '.history-card', ownGroup: target === 'group' });
      assert.deepEqual(await entries(app), [...added].sort(), `kept before ${JSON.stringify(stop)}`);
      const group = target === 'group'
        ? await waitFor(() => app.appGroup(), { timeoutMs: 5000, message: "the app's own group" })
        : null;
      const pid = app.appPid();
      const desc = `Przed ${signal} do ${target === 'group' ? 'grupy' : 'programu'} po ${delayMs} ms${repeat ? ' dwa razy' : ''}`;
      await addEntry(app, desc);
      added.push(desc);
      await sleep(delayMs);
      const send = () => process.kill(group ? -group : pid, signal);
      send();
      if (repeat) {
        await sleep(10);
        try {
          send();
        } catch {
          // already gone
        }
      }
      exits.push({ ...stop, ...(await exitOf(app)), stderr: app.appStderr() });
      // The helpers finish writing on their own once the program has gone.
      if (group) await waitGroupGone(group);
    }
    const last = await startedApp(t, { profile, until: '.history-card' });
    const kept = await entries(last);
    t.diagnostic(`kept ${added.filter((d) => kept.includes(d)).length} of ${added.length}`);
    assert.deepEqual(kept, [...added].sort());
    assert.deepEqual(exits, stops.map((s) => ({ ...s, code: 0, stderr: '' })));
  });
});
