import { describe, expect, it } from 'vitest';
import type { Account } from '../foundation/storage';
import { MemoryStore } from './rawStore';
import { REFUSAL_PAUSE_MS, RestorePointEngine } from './restorePointEngine';
import { FREE_ROOM_PROBE_CHARS } from './yieldingWrites';

const A = '__kestavo_account__:';
const P = 'kstv.backup.store.';
const KIB = 1024;
const PROBE_BYTES = 2 * FREE_ROOM_PROBE_CHARS;

interface Rig {
  store: MemoryStore;
  engine: RestorePointEngine;
  clock: { now: Date };
  /** Lets the pending continuations run (the markers are written after the caller's run). */
  flush: () => Promise<void>;
}

function rig(initial: Record<string, string> = {}, quotaBytes = Number.POSITIVE_INFINITY): Rig {
  const store = new MemoryStore(
    {
      'kstv.accounts': JSON.stringify([{ id: 'default', name: 'Moje konto', createdAt: 'c' }]),
      'kstv.activeAccount': 'default',
      ...initial,
    },
    quotaBytes,
  );
  const clock = { now: new Date('2026-12-14T19:48:10.500Z') };
  const pending: Array<() => void> = [];
  const engine = new RestorePointEngine({
    store,
    now: () => clock.now,
    accounts: () => JSON.parse(store.get('kstv.accounts') ?? '[]') as Account[],
    activeAccountId: () => store.get('kstv.activeAccount') || 'default',
    yieldToPage: () => new Promise<void>((resolve) => pending.push(resolve)),
  });
  const flush = async () => {
    while (pending.length) {
      pending.shift()!();
      await Promise.resolve();
      await Promise.resolve();
    }
  };
  return { store, engine, clock, flush };
}

async function create(r: Rig, kind: string, txs: unknown[] = []): Promise<string> {
  const done = r.engine.createBackup('1.6.7', txs, [], kind);
  await r.flush();
  return done;
}

function pointKey(stamp: string, kind: string, account = 'default') {
  return `${P}${stamp}.${kind}.account-${account}`;
}

describe('making a restore point', () => {
  it('stores the snapshot of all budgets under stamp, kind and budget, then the markers', async () => {
    const r = rig({ [`${A}default:kstv.txs`]: '[{"id":1}]', [`${A}default:kstv.goals`]: '[{"id":3}]' });
    const pending = r.engine.createBackup('1.6.7', [{ id: 2 }], [], 'daily');
    const key = pointKey('20261214194810', 'daily');
    expect(r.store.get(key)).not.toBeNull();
    expect(r.store.get('kstv.backup.lastStamp')).toBeNull(); // not before the caller's run has ended
    await r.flush();
    expect(await pending).toBe(key);
    expect(r.store.get('kstv.backup.lastStamp')).toBe(String(r.clock.now.getTime()));
    expect(r.store.get('kstv.backup.last.daily')).toBe(r.clock.now.toISOString());
    const snap = JSON.parse(r.store.get(key)!);
    expect(snap.accountBundle.accounts[0].data['kstv.txs']).toBe('[{"id":2}]');
    expect(snap.goals).toEqual([{ id: 3 }]);
    expect(r.store.get(key)).not.toContain('\n');
  });

  it('drops a request made while another is in progress; a later one is made', async () => {
    const r = rig();
    const first = r.engine.createBackup('v', [], [], 'startup');
    expect(await r.engine.createBackup('v', [], [], 'daily')).toBe('');
    await r.flush();
    expect(await first).toMatch(/startup/);
    expect(await create(r, 'daily')).toMatch(/daily/);
  });

  // A caller that must tell the user why its point is missing (clearing) learns the reason.
  it.each([
    ['another request is in progress', 'busy', (r: Rig): void => void r.engine.createBackup('v', [], [], 'startup')],
    ['the storage has no room for it', 'noRoom', (r: Rig): void => void (r.store.quotaBytes = r.store.usedBytes() + KIB)],
    ['automatic requests wait after a refusal for space', 'paused', async (r: Rig): Promise<void> => {
      r.store.quotaBytes = r.store.usedBytes() + KIB;
      await create(r, 'manual');
      r.store.quotaBytes = Number.POSITIVE_INFINITY;
    }],
    ['the thinning takes it at once', 'thinned', (r: Rig): void => {
      for (let i = 0; i < 10; i++) r.store.set(pointKey(`2027010100000${i}`, 'onchange'), '{}');
    }],
    ['the budget id would make a point that cannot be restored', 'unreadable', (r: Rig): void => {
      r.store.set('kstv.accounts', JSON.stringify([{ id: 'a b', name: 'A', createdAt: 'c' }]));
      r.store.set('kstv.activeAccount', 'a b');
    }],
  ] as const)('says why no point was made when %s', async (_case, dropped, arrange) => {
    const r = rig();
    await arrange(r);
    const outcome = r.engine.requestBackup('v', [], [], 'onchange');
    await r.flush();
    expect(await outcome).toEqual({ key: '', dropped });
  });

  it('a point made is told by its key alone', async () => {
    const r = rig();
    const outcome = r.engine.requestBackup('v', [], [], 'preclear');
    await r.flush();
    expect(await outcome).toEqual({ key: pointKey('20261214194810', 'preclear') });
  });

  it('two requests of one kind in the same second leave one point with the later data', async () => {
    const r = rig();
    await create(r, 'onchange', [{ id: 1 }]);
    const key = await create(r, 'onchange', [{ id: 2 }]);
    expect(r.store.keys().filter((k) => k.startsWith(P))).toEqual([key]);
    expect(JSON.parse(r.store.get(key)!).txs).toEqual([{ id: 2 }]);
  });

  it('a point thinned right after it was stored (clock set back) is not reported as created', async () => {
    const newer = Object.fromEntries(Array.from({ length: 10 }, (_, i) => [pointKey(`2027010100000${i}`, 'onchange'), '{}']));
    const r = rig(newer);
    expect(await create(r, 'onchange')).toBe('');
    expect(r.store.keys().filter((k) => k.startsWith(P))).toHaveLength(10);
  });

  it('a build failure reaches the caller and clears the in-progress flag', async () => {
    const r = rig();
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    await expect(r.engine.createBackup('v', [cyclic], [], 'manual')).rejects.toThrow();
    expect(r.engine.isBusy()).toBe(false);
  });
});

describe('a point its own restore would refuse is never made', () => {
  const budget = (id: string) => ({ id, name: `Konto ${id}`, createdAt: 'c' });
  const deep = '['.repeat(70) + ']'.repeat(70);

  it.each([
    ['the active budget has an id no point key can carry', [budget('default'), budget('a b')], 'a b', {}],
    ['another listed budget has such an id', [budget('default'), budget('x.y')], 'default', {}],
    ['no budget "default" is listed', [budget('b2')], 'b2', {}],
    ['two budgets share an id', [budget('default'), budget('b2'), budget('b2')], 'default', {}],
    ['a stored text nests too deep', [budget('default')], 'default', { [`${A}default:kstv.goals`]: `[{"name":${deep}}]` }],
  ] as Array<[string, object[], string, Record<string, string>]>)('%s: no point, no marker', async (_label, accounts, active, extra) => {
    const r = rig({ 'kstv.accounts': JSON.stringify(accounts), 'kstv.activeAccount': active, ...extra });
    expect(await create(r, 'manual')).toBe('');
    expect(r.store.keys().filter((k) => k.startsWith(P) || k === 'kstv.backup.lastStamp')).toEqual([]);
  });

  it('a point made in a sound store passes its own restore', async () => {
    const r = rig({ 'kstv.accounts': JSON.stringify([budget('default'), budget('b-2_x')]), [`${A}b-2_x:kstv.txs`]: '[{"id":2}]' });
    const key = await create(r, 'manual', [{ id: 1 }]);
    expect(key).not.toBe('');
    const applied: unknown[] = [];
    expect(await r.engine.restoreBackup({ key }, (d) => applied.push(d))).toBe(true);
  });
});

describe('restore points yield to the user data', () => {
  // Text of a script the stored form keeps as it is: two bytes a character, in a point too.
  const big = (kib: number) => 'ж'.repeat((kib * KIB) / 2);
  const bigList = (kib: number) => JSON.stringify(['ж'.repeat((kib * KIB) / 2 - 4)]);

  it('a refused point removes the oldest automatic points (any kind, any budget), never manual or spared ones', async () => {
    const seeded = {
      [pointKey('20200101000000', 'manual')]: big(300),
      [pointKey('20210101000000', 'preimport')]: big(300),
      [pointKey('20220101000000', 'daily', 'b2')]: big(300),
      [pointKey('20230101000000', 'onchange')]: big(300),
      [pointKey('20240101000000', 'startup')]: big(300),
    };
    const r = rig(seeded);
    r.store.quotaBytes = r.store.usedBytes() + KIB; // no room for a point at all
    r.engine.spare(pointKey('20210101000000', 'preimport'));
    const key = await create(r, 'manual', [{ desc: 'y'.repeat(2000) }]);
    expect(key).toMatch(/manual/);
    const left = r.store.keys().filter((k) => k.startsWith(P)).sort();
    expect(left).toEqual([pointKey('20200101000000', 'manual'), pointKey('20210101000000', 'preimport'), pointKey('20240101000000', 'startup'), key]);
  });

  it('keeps 512 KiB free after every point: the probe removes automatic points, then the new point itself', async () => {
    // the goals are copied twice into every point: in the bundle and as the goals section
    const r = rig({ [pointKey('20240101000000', 'onchange')]: big(200), [`${A}default:kstv.goals`]: bigList(100) });
    r.store.quotaBytes = r.store.usedBytes() + PROBE_BYTES + 60 * KIB;
    const key = await create(r, 'startup');
    expect(key).not.toBe('');
    expect(r.store.get(pointKey('20240101000000', 'onchange'))).toBeNull();
    expect(r.store.quotaBytes - r.store.usedBytes()).toBeGreaterThanOrEqual(PROBE_BYTES);

    // now the user's data grows until no point fits beside it with the room kept free: the new
    // point is given up, and the older one that gave way to it is written back
    r.store.set(`${A}default:kstv.goals`, bigList(150));
    r.clock.now = new Date(r.clock.now.getTime() + 1000);
    const before = r.store.snapshot().sort();
    expect(await create(r, 'startup')).toBe('');
    expect(r.store.snapshot().sort()).toEqual(before);
    expect(r.engine.isPaused()).toBe(true);
  });

  it('a point that cannot fit even without every automatic point leaves them all stored', async () => {
    // a monthly point of large data (copied twice into it) beside smaller points that fitted
    const seeded = {
      [`${A}default:kstv.goals`]: bigList(1200),
      [pointKey('20261213000000', 'daily')]: big(100),
      [pointKey('20261212000000', 'startup')]: big(100),
      [pointKey('20261211000000', 'onchange', 'b2')]: big(100),
    };
    for (const [extra, room] of [
      ['never fits', 0],
      ['fits once a point gave way, but leaves no room free', 2350 * KIB],
    ] as const) {
      const r = rig(seeded);
      r.store.quotaBytes = r.store.usedBytes() + room;
      const before = r.store.snapshot().sort();
      const removed: string[] = [];
      const remove = r.store.remove.bind(r.store);
      r.store.remove = (key) => {
        removed.push(key);
        remove(key);
      };
      expect(await create(r, 'monthly'), extra).toBe('');
      expect(removed.filter((k) => k.includes('.daily.')), extra).toHaveLength(1); // it was tried
      expect(r.store.snapshot().sort(), extra).toEqual(before);
    }
  });

  it('after a refusal for space automatic requests pause for 60 s; manual, pre-clear and pre-import still try', async () => {
    const r = rig({ [`${A}default:kstv.txs`]: big(64) });
    r.store.quotaBytes = r.store.usedBytes() + 4 * KIB;
    expect(await create(r, 'onchange')).toBe('');
    expect(r.engine.isPaused()).toBe(true);
    const writes = r.store.writes;
    for (const kind of ['onchange', 'startup', 'daily', 'monthly']) expect(await create(r, kind)).toBe('');
    expect(r.store.writes).toBe(writes); // not even tried
    for (const kind of ['manual', 'preclear', 'preimport']) {
      const before = r.store.writes;
      expect(await create(r, kind)).toBe('');
      expect(r.store.writes, kind).toBeGreaterThan(before);
    }
    r.clock.now = new Date(r.clock.now.getTime() + REFUSAL_PAUSE_MS);
    expect(r.engine.isPaused()).toBe(false);
  });

  it('frees room for a refused user write one automatic point at a time, never a spared one', () => {
    const r = rig({
      [pointKey('20200101000000', 'manual')]: '{}',
      [pointKey('20210101000000', 'onchange')]: '{}',
      [pointKey('20220101000000', 'preclear')]: '{}',
    });
    r.engine.spare(pointKey('20220101000000', 'preclear'));
    const putBack = r.engine.makeRoomForUserData();
    expect(putBack).not.toBeNull();
    expect(r.store.get(pointKey('20210101000000', 'onchange'))).toBeNull();
    expect(r.engine.makeRoomForUserData()).toBeNull();
    putBack!(); // the write failed all the same
    expect(r.store.get(pointKey('20210101000000', 'onchange'))).toBe('{}');
    r.engine.release(pointKey('20220101000000', 'preclear'));
    expect(r.engine.makeRoomForUserData()).not.toBeNull();
    expect(r.engine.makeRoomForUserData()).not.toBeNull();
    expect(r.store.keys().filter((k) => k.startsWith(P))).toEqual([pointKey('20200101000000', 'manual')]);
  });

  it.each([
    ['only automatic points', { [pointKey('20210101000000', 'onchange')]: '{}' }, null, false],
    ['a manual point', { [pointKey('20210101000000', 'onchange')]: '{}', [pointKey('20200101000000', 'manual')]: '{}' }, null, true],
    ['a spared pre-import point', { [pointKey('20220101000000', 'preimport')]: '{}' }, pointKey('20220101000000', 'preimport'), true],
    ['no point at all', {}, null, false],
  ])('tells whether points no write may remove are stored: %s', (_case, points, spared, kept) => {
    const r = rig(points);
    if (spared) r.engine.spare(spared);
    expect(r.engine.holdsKeptPoints()).toBe(kept);
  });
});

describe('listing, restoring and deleting', () => {
  it('lists every budget newest first, skipping keys that do not parse', async () => {
    const r = rig({
      [pointKey('20240101000000', 'daily', 'b2')]: 'x'.repeat(2150),
      [pointKey('20250101000000', 'manual')]: '{}',
      [`${P}junk`]: '{}',
    });
    const list = await r.engine.listBackups();
    expect(list.map((e) => [e.displayName, e.size])).toEqual([
      ['kstv-auto-20250101000000-manual.json', 2],
      ['kstv-auto-20240101000000-daily.json', 2150],
    ]);
  });

  it('a point stored indented with raw Polish text (older versions) restores as one stored now', async () => {
    const txs = [{ id: 2, desc: 'Prąd za styczeń', tags: ['Rachunki'] }];
    const r = rig({ [`${A}default:kstv.txs`]: JSON.stringify(txs) });
    const key = await create(r, 'manual', txs);
    const current = r.store.get(key)!;
    const older = JSON.stringify(JSON.parse(current), null, 2);
    expect(older).toContain('Prąd');
    r.store.set(pointKey('20200101000000', 'manual'), older);
    const applied: unknown[] = [];
    expect(await r.engine.restoreBackup({ key: pointKey('20200101000000', 'manual') }, (d) => applied.push(d))).toBe(true);
    expect(await r.engine.restoreBackup({ key }, (d) => applied.push(d))).toBe(true);
    expect(applied[0]).toEqual(applied[1]);
    expect((applied[1] as { txs: unknown }).txs).toEqual(txs);
  });

  it('restores through apply; unreadable text or a failing apply answer false', async () => {
    const r = rig({
      [pointKey('20240101000000', 'daily')]: '{"txs":[]}',
      [pointKey('20240101000001', 'daily')]: 'nope',
      [pointKey('20240101000002', 'daily')]: `{"txs":[{"desc":${'['.repeat(64)}${']'.repeat(64)}}],"taxTxs":[]}`,
    });
    const applied: unknown[] = [];
    expect(await r.engine.restoreBackup({ key: pointKey('20240101000000', 'daily') }, (d) => applied.push(d))).toBe(true);
    expect(applied).toEqual([{ txs: [] }]);
    expect(await r.engine.restoreBackup({ key: pointKey('20240101000001', 'daily') }, () => {})).toBe(false);
    expect(await r.engine.restoreBackup({ key: `${P}missing` }, () => {})).toBe(false);
    expect(await r.engine.restoreBackup({ key: pointKey('20240101000002', 'daily') }, (d) => applied.push(d))).toBe(false);
    expect(applied).toHaveLength(1);
    expect(
      await r.engine.restoreBackup({ key: pointKey('20240101000000', 'daily') }, async () => {
        throw new Error('x');
      }),
    ).toBe(false);
    expect(r.engine.deleteBackup({ key: pointKey('20240101000000', 'daily') })).toBe(true);
    expect(r.engine.deleteBackup({})).toBe(false);
  });
});

describe('settings and due tests', () => {
  it('saves merged settings and reads markers for the due tests', async () => {
    const r = rig({ 'kstv.backup.prefs': '{"daily":true}' });
    expect(r.engine.saveBackupPrefs({ enabled: false })).toMatchObject({ daily: true, enabled: false });
    expect(r.engine.isAutoBackupEnabled()).toBe(false);
    expect(r.engine.isStartupBackupDue()).toBe(true);
    await create(r, 'monthly');
    expect([r.engine.isStartupBackupDue(), r.engine.isDailyBackupDue(), r.engine.isMonthlyBackupDue()]).toEqual([false, true, false]);
  });
});
