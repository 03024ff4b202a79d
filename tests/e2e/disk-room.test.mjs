// A disk without room: the web engine writes what the page stored some time later, and a write
// that finds the disk full is lost without a word. The program must refuse a change it cannot
// keep. The data folder lives on a small tmpfs (needs root to mount it).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { answerDialog, clickButton, startedApp, storedList, typeInto } from './lib/app.mjs';
import { ensureDisplay, sleep, useProfile } from './lib/harness.mjs';

await ensureDisplay();

const T = { timeout: 240_000 };
const DISK_FULL = 'Nie udało się zapisać zmian: brak miejsca na dysku.';
// What the engine needs for one write of the whole storage (src/main/core/disk_room.h).
const MARGIN = 24 * 1024 * 1024;
const AMOUNT = 'input[aria-label="Kwota transakcji"]';
const DESCRIPTION = '.entry-form-card .edit-description-picker input';
const FORM_CARD = '.entry-form-card';
const CAN_MOUNT = process.getuid?.() === 0;

// The profile's data folder on a tmpfs of `mib` MiB, unmounted after the test.
function dataOnTmpfs(t, profile, mib) {
  execFileSync('mount', ['-t', 'tmpfs', '-o', `size=${mib}m,mode=0700`, 'tmpfs', profile.dataHome]);
  // Unmounted once the apps on it are gone, before the profile's folders are removed.
  const removeProfile = profile.cleanup.bind(profile);
  profile.cleanup = async () => {
    for (const kill of profile.owned) await kill();
    profile.owned.clear();
    try {
      execFileSync('umount', [profile.dataHome]);
    } catch {
      execFileSync('umount', ['-l', profile.dataHome]);
    }
    await removeProfile();
  };
  const filler = path.join(profile.dataHome, 'filler');
  const free = () => {
    const s = fs.statfsSync(profile.dataHome);
    return s.bavail * s.bsize;
  };
  return {
    free,
    // Leaves `bytes` free (0: as full as it gets), whatever the filler held before.
    leave(bytes) {
      fs.rmSync(filler, { force: true });
      const size = free() - bytes;
      if (size <= 0) return;
      try {
        execFileSync('fallocate', ['-l', String(size), filler]);
      } catch {
        // a full disk refuses the last pages: it is as full as it gets
      }
    },
    empty() {
      fs.rmSync(filler, { force: true });
    },
  };
}

// What the page was last told of the room.
const pageSaysLow = (app) => app.execute(() => window.__kestavoDiskRoom?.low ?? null);

// Types an expense and presses its button: 'added' once its row shows, else the message shown.
async function tryAdd(app, desc) {
  await typeInto(app, AMOUNT, '4,20');
  await typeInto(app, DESCRIPTION, desc);
  await clickButton(app, 'Dodaj wydatek', FORM_CARD);
  const outcome = await app.waitForPage(
    (d) => (document.querySelector('.app-dialog') ? 'message' : null) ??
      (document.querySelector('.history-card .history-list')?.textContent.includes(d) ? 'added' : null),
    { args: [desc], timeoutMs: 5000, message: `the row of ${desc} or a message` },
  );
  if (outcome === 'added') {
    // A message may still come with the write after the frame that showed the row.
    await sleep(300);
    if (!(await app.execute(() => document.querySelector('.app-dialog') !== null))) return 'added';
  }
  return answerDialog(app);
}

const descs = async (app) => (await storedList(app, 'kstv.txs')).map((e) => e.desc).sort();
const formText = (app) => app.execute((a, d) => [document.querySelector(a).value, document.querySelector(d).value], AMOUNT, DESCRIPTION);
const shownRows = (app) => app.execute(() => document.querySelector('.history-card .history-list')?.textContent ?? '');

describe('a data folder on a disk without room', { skip: CAN_MOUNT ? false : 'mounting a tmpfs needs root' }, () => {
  test('filled during use: every entry shown as added without the message is there after a restart, and a start on the full disk says so', T, async (t) => {
    const profile = useProfile(t);
    const disk = dataOnTmpfs(t, profile, 40);
    let app = await startedApp(t, { profile, until: '.history-card' });
    assert.equal(await pageSaysLow(app), false);
    const outcomes = [['Przed zapełnieniem', await tryAdd(app, 'Przed zapełnieniem')]];
    // A disk filled after the engine wrote the entry (it writes within half a second of the page)
    // does not take it: what another program does sooner, no program can keep.
    await sleep(1000);

    // Another program fills the disk; the user goes on adding once the host has seen it (it
    // looks every half second: a change made sooner is the limit the README states).
    disk.leave(0);
    await app.waitFor(async () => (await pageSaysLow(app)) === true || null, { timeoutMs: 3000, message: 'the page told of the full disk' });
    for (const desc of ['Na pełnym dysku 1', 'Na pełnym dysku 2']) outcomes.push([desc, await tryAdd(app, desc)]);
    t.diagnostic(JSON.stringify(outcomes));
    assert.deepEqual(outcomes, [
      ['Przed zapełnieniem', 'added'],
      ['Na pełnym dysku 1', DISK_FULL],
      ['Na pełnym dysku 2', DISK_FULL],
    ]);
    // The refused change left the screen; the form keeps what was typed.
    assert.doesNotMatch(await shownRows(app), /Na pełnym dysku/);
    assert.deepEqual(await formText(app), ['4,20', 'Na pełnym dysku 2']);
    assert.equal(await pageSaysLow(app), true);
    const confirmed = outcomes.filter(([, o]) => o === 'added').map(([d]) => d).sort();
    app.sessionId = null;
    app.closeWindow();
    assert.deepEqual(await app.quit(), { code: 0 });

    // A start on the full disk opens, shows what was stored, and says why nothing can be saved.
    app = await startedApp(t, { profile, until: '.history-card' });
    assert.equal(await answerDialog(app), DISK_FULL);
    assert.deepEqual(await descs(app), confirmed);
    assert.match(await shownRows(app), /Przed zapełnieniem/);
    assert.equal(await tryAdd(app, 'Przy starcie bez miejsca'), DISK_FULL);
    await app.quit();

    // With room again, every confirmed entry is there and nothing else.
    disk.empty();
    app = await startedApp(t, { profile, until: '.history-card' });
    assert.equal(await pageSaysLow(app), false);
    assert.deepEqual(await descs(app), confirmed);
    assert.equal(await tryAdd(app, 'Z miejscem znowu'), 'added');
  });

  test('just below the margin a change is refused; just above it the largest storage is written and kept', T, async (t) => {
    const profile = useProfile(t);
    const disk = dataOnTmpfs(t, profile, 56);
    let app = await startedApp(t, { profile, until: '.history-card' });
    await app.quit();

    // 256 KiB below: the start says so and an entry is refused.
    disk.leave(MARGIN - 256 * 1024);
    app = await startedApp(t, { profile, until: '.history-card' });
    assert.equal(await answerDialog(app), DISK_FULL);
    assert.equal(await tryAdd(app, 'Tuż poniżej progu'), DISK_FULL);
    assert.deepEqual(await descs(app), []);

    // 256 KiB above, told while the program runs: one write that fills the whole storage (Latin-1
    // text, which the engine keeps as two bytes a character) goes through.
    disk.leave(MARGIN + 256 * 1024);
    await app.waitFor(async () => (await pageSaysLow(app)) === false, { timeoutMs: 3000, message: 'the page told of the room' });
    const chars = await app.execute(() => {
      localStorage.clear();
      const text = 'x'.repeat(5_242_800);
      localStorage.setItem('e2e.largest', text);
      return localStorage.getItem('e2e.largest').length;
    });
    assert.equal(chars, 5_242_800);
    // The write took the room: the page hears of it within the check interval.
    await app.waitFor(async () => (await pageSaysLow(app)) === true, { timeoutMs: 3000, message: 'the page told the room is gone' });
    t.diagnostic(`free after the largest write: ${disk.free()} bytes`);
    await app.quit();

    // Kept, on the same disk and with room again.
    const stored = (a) => a.execute(() => localStorage.getItem('e2e.largest')?.length ?? null);
    app = await startedApp(t, { profile, until: '.history-card' });
    assert.equal(await stored(app), 5_242_800);
    await app.quit();
    disk.empty();
    app = await startedApp(t, { profile, until: '.history-card' });
    assert.equal(await stored(app), 5_242_800);
  });
});
