// Reliability of restore points against the web view's real 5 MiB quota: years of use, day by
// day, with the startup, daily, monthly and on-change restore points running, until storage is
// full of the user's data. Runs for up to 10 minutes, so it is not part of the everyday e2e run:
//
//   KESTAVO_E2E_FILE_TIMEOUT=900000 bash tests/e2e/run.sh build/test tests/e2e/fill/backup-fill.test.mjs
//
// The page's clock is moved a day forward for every day of entries, and the on-change delay of
// 60 s is shortened to 300 ms, from outside the app (Date and setTimeout are replaced in the
// page). Entries are added through the entry form, as a user adds them; their descriptions are
// long (about 2,000 Polish characters) so that the quota fills within the time. It prints the figures
// as one line beginning "backup-fill:".
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { START_PAGE, ensureDisplay, outDir, useApp, useProfile } from '../lib/harness.mjs';

await ensureDisplay();

const CAP_MS = 10 * 60_000;
const ENTRIES_PER_DAY = 10;
const QUOTA_BYTES = 5 * 1024 * 1024;
const REFUSED = 'Nie udało się zapisać zmian: brak miejsca na dane aplikacji.';

async function ready(app) {
  await app.waitForAppReady();
  await app.waitForPage(() => document.getElementById('preloader') === null && !!document.querySelector('.entry-form-card'), {
    timeoutMs: 20000,
  });
}

// In the page: the controllable clock, the short on-change delay and the form driver.
function install() {
  if (window.__fill) return;
  const RealDate = Date;
  const realSetTimeout = window.setTimeout.bind(window);
  let offset = 0;
  class ShiftedDate extends RealDate {
    constructor(...args) {
      if (args.length === 0) super(RealDate.now() + offset);
      else super(...args);
    }
    static now() {
      return RealDate.now() + offset;
    }
  }
  window.Date = ShiftedDate;
  window.setTimeout = (fn, ms, ...rest) => realSetTimeout(fn, ms >= 60_000 ? 300 : ms, ...rest);
  const setValue = (input, value) => {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    setter.call(input, value);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  };
  // Frames are few under a virtual display, so the driver waits a few milliseconds instead.
  const frame = () => new Promise((r) => realSetTimeout(r, 5));
  window.__fill = {
    setDay(day) {
      offset = day * 86_400_000;
    },
    // Adds one expense through the form; resolves with "ok", or "refused" when the app told the
    // user that storage refused the write (the message is closed).
    async add(desc) {
      const amount = document.querySelector('input[aria-label="Kwota transakcji"]');
      const text = document.querySelector('.entry-form-card .edit-description-picker input');
      setValue(amount, '12,34');
      setValue(text, desc);
      const button = [...document.querySelectorAll('.entry-form-card button')].find((b) => b.textContent.trim() === 'Dodaj wydatek');
      button.click();
      await frame();
      await frame();
      const dialog = document.querySelector('.app-dialog #app-dialog-text');
      if (dialog) {
        const said = dialog.textContent;
        [...document.querySelectorAll('.app-dialog button')].find((b) => b.textContent.trim() === 'OK')?.click();
        await frame();
        return said;
      }
      return 'ok';
    },
    pause: (ms) => new Promise((r) => realSetTimeout(r, ms)),
    // One day: its entries in a row, then a pause for the on-change point; the outcomes and the
    // milliseconds the adds took.
    async day(day, descs) {
      this.setDay(day);
      const outcomes = [];
      const start = performance.now();
      for (const desc of descs) {
        const outcome = await this.add(desc);
        outcomes.push(outcome);
        if (outcome !== 'ok') break;
      }
      const ms = performance.now() - start;
      await this.pause(700);
      return { outcomes, ms };
    },
  };
}

function pointsAndUse() {
  const size = (s) => (/[^\u0000-\u00ff]/.test(s) ? 2 : 1) * s.length;
  let userBytes = 0;
  const points = [];
  for (let i = 0; i < localStorage.length; i++) {
    const k = localStorage.key(i);
    const v = localStorage.getItem(k);
    if (k.startsWith('kstv.backup.store.')) points.push(k);
    else userBytes += size(k) + size(v);
  }
  return { points, userBytes };
}

test('restore points never cost an entry as storage fills up', { timeout: CAP_MS + 180_000 }, async (t) => {
  const profile = useProfile(t);
  let app = await useApp(t, { profile });
  await ready(app);
  await app.execute(() => localStorage.setItem('kstv.backup.prefs', JSON.stringify({ daily: true, monthly: true })));
  await app.navigate(START_PAGE);
  await ready(app);
  await app.execute(install);

  const started = Date.now();
  const filler = 'Zakupy spożywcze w sklepie osiedlowym, ząbkowane łyżeczki i żółte serwetki. '.repeat(25);
  const written = [];
  const refusals = [];
  let day = 0;
  let lastPointEntries = 0;
  let firstDayWithoutPoint = null;
  let knownPoints = new Set();
  let stopped = null;
  let pageText = null;
  const addMs = [];
  while (Date.now() - started < CAP_MS) {
    day += 1;
    const descs = Array.from({ length: ENTRIES_PER_DAY }, (_, i) => `Wpis ${written.length + refusals.length + i + 1}: ${filler}`);
    let result;
    try {
      result = await app.evaluate((d, list) => window.__fill.day(d, list), day, descs);
    } catch (error) {
      stopped = String(error.message ?? error);
      await app.screenshot(path.join(outDir, 'backup-fill-stopped.png')).catch(() => {});
      pageText = await app.execute(() => document.body.innerText.slice(0, 600)).catch((e) => `unreadable: ${e.message}`);
      console.log(`backup-fill stopped at ${written.length} entries: ${stopped}; page: ${pageText}`);
      console.log(`app exit: ${JSON.stringify(app.exitStatus?.())}; stderr: ${String(app.appStderr?.() ?? '').slice(-3000)}`);
      console.log(`driver: ${String(app.driverOutput?.() ?? '').slice(-3000)}`);
      break;
    }
    addMs.push(result.ms / Math.max(1, result.outcomes.length));
    result.outcomes.forEach((outcome, i) => {
      if (outcome === 'ok') written.push(descs[i]);
      else {
        assert.equal(outcome, REFUSED);
        refusals.push(descs[i]);
      }
    });
    if (refusals.length > 0) break;
    const { points } = await app.execute(pointsAndUse);
    const fresh = points.filter((k) => !knownPoints.has(k));
    knownPoints = new Set(points);
    if (fresh.length > 0) lastPointEntries = written.length;
    else if (firstDayWithoutPoint === null) firstDayWithoutPoint = written.length;
    if (day % 20 === 0) {
      const { userBytes } = await app.execute(pointsAndUse);
      console.log(
        `backup-fill progress: day ${day}, ${written.length} entries, ${points.length} points, ` +
          `user data ${(userBytes / QUOTA_BYTES).toFixed(3)} of the quota, ${addMs.at(-1).toFixed(0)} ms an add`,
      );
    }
  }
  const timedOut = Date.now() - started >= CAP_MS;
  const end = await app.execute(pointsAndUse);

  await app.quit();
  app = await useApp(t, { profile });
  await ready(app);
  const stored = await app.execute(() => {
    const id = localStorage.getItem('kstv.activeAccount') || 'default';
    return JSON.parse(localStorage.getItem(`__kestavo_account__:${id}:kstv.txs`) || '[]').map((e) => e.desc);
  });
  const have = new Set(stored);
  const lost = written.filter((d) => !have.has(d));

  const figures = {
    storedCharactersPerEntry: Math.round(JSON.stringify({ id: 1e12, amount: 12.34, desc: written[0] ?? '', date: '2026-01-01', addedDate: '2026-01-01', type: 'expense' }).length),
    days: day,
    entriesWritten: written.length,
    entriesLost: lost.length,
    refusedWritesTold: refusals.length,
    restorePointsKept: end.points.length,
    userDataShareOfQuota: Number((end.userBytes / QUOTA_BYTES).toFixed(3)),
    entriesWhenPointsStopFitting: firstDayWithoutPoint,
    entriesAtLastStoredPoint: lastPointEntries,
    timedOut,
    stopped,
    pageText,
    minutes: Number(((Date.now() - started) / 60_000).toFixed(1)),
  };
  console.log(`backup-fill: ${JSON.stringify(figures)}`);
  assert.equal(stopped, null, 'the page answered every step');
  assert.equal(lost.length, 0, 'no entry shown without a refusal may be missing after a restart');
  if (!timedOut) assert.ok(end.userBytes / QUOTA_BYTES >= 0.9, `user data reached ${figures.userDataShareOfQuota} of the quota`);
  await app.quit();
});
