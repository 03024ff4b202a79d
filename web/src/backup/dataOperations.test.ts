import { afterEach, describe, expect, it, vi } from 'vitest';
import { isGlobalKey } from '../foundation/storageKeys';
import type { Tag } from '../foundation/records';
import { applyBackupPayload, buildExport, clearAllData, CLEAR_QUESTION, CLEARED_MESSAGE, EXPORT_UNREADABLE_MESSAGE, exportJson, IMPORT_NO_ROOM_PREIMPORT_MESSAGE, importJson, type AppEvent, type DataDeps, type LedgerHandle } from './dataOperations';
import { createAutoBackupTriggers } from './autoBackupTriggers';
import { MemoryStore } from './rawStore';
import { macrotask, RestorePointEngine } from './restorePointEngine';
import { FREE_ROOM_PROBE_CHARS } from './yieldingWrites';

const A = '__kestavo_account__:';
const P = 'kstv.backup.store.';
const accounts = [
  { id: 'default', name: 'Moje konto', createdAt: 'c' },
  { id: 'b2', name: 'Firma', createdAt: 'c' },
];

function setup(opts: { confirm?: boolean; answers?: boolean[]; yieldToPage?: () => Promise<void> } = {}) {
  const store = new MemoryStore({
    'kstv.accounts': JSON.stringify(accounts),
    'kstv.activeAccount': 'default',
    'kstv.theme': 'purple',
    [`${A}default:kstv.txs`]: '[{"id":1,"amount":5,"desc":"Stare","date":"2026-01-01","type":"expense"}]',
    [`${A}default:kstv.goals`]: '[{"id":7,"name":"Dom"}]',
    [`${A}b2:kstv.txs`]: '[{"id":2}]',
  });
  const engine = new RestorePointEngine({
    store,
    now: () => new Date('2026-02-20T10:00:00Z'),
    accounts: () => JSON.parse(store.get('kstv.accounts')!),
    activeAccountId: () => store.get('kstv.activeAccount') || 'default',
    yieldToPage: opts.yieldToPage ?? (() => Promise.resolve()),
  });
  const alerts: string[] = [];
  const questions: string[] = [];
  const answers = [...(opts.answers ?? [])];
  const events: AppEvent[] = [];
  const deps: DataDeps = {
    engine,
    store,
    isGlobalKey,
    accounts: () => JSON.parse(store.get('kstv.accounts')!),
    activeAccountId: () => store.get('kstv.activeAccount') || 'default',
    alert: async (text) => {
      alerts.push(text);
    },
    confirm: async (text) => {
      questions.push(text);
      return answers.shift() ?? opts.confirm ?? true;
    },
    emit: (event) => events.push(event),
    now: () => new Date('2026-02-20T10:00:00Z'),
    todayIso: () => '2026-02-20',
    recurring: { catchUp: (items) => ({ items, booked: [] }), rollForward: (items) => items },
    version: '1.6.7',
  };
  const handed: Record<string, unknown> = {};
  const ledger: LedgerHandle = {
    txs: [{ id: 1, amount: 5, desc: 'Stare', date: '2026-01-01', type: 'expense' }],
    taxTxs: [],
    tags: [] as Tag[],
    setTxs: (l) => (handed.txs = l),
    setTaxTxs: (l) => (handed.taxTxs = l),
    setTags: (l) => (handed.tags = l),
    setGoals: (l) => (handed.goals = l),
    setCategories: (l) => (handed.categories = l),
  };
  const dataKeys = () => store.snapshot().filter(([k]) => !k.startsWith(P)).sort();
  const points = () => store.keys().filter((k) => k.startsWith(P));
  return { store, engine, deps, ledger, alerts, questions, events, handed, dataKeys, points };
}

const NO_ROOM =
  'Import nie powiódł się: za mało miejsca na dane aplikacji. Usuń kopie zapasowe w widoku „Kopie zapasowe” albo wyłącz „Backup przed importem”.';

const singleDoc = {
  txs: [{ id: 10, amount: 20, desc: 'Cel: Dom', date: '2026-02-01' }, { id: 'x', amount: 'abc' }],
  taxTxs: [{ id: 11, gross: 100, rate: 23 }],
  goals: [{ id: 8, name: 'Wakacje' }],
  descCustomPresets: ['Paliwo'],
  tagCustomColors: [{ value: '#ABCDEF' }],
};

describe('importing a file', () => {
  it('a malformed file changes no budget; only the pre-import point is new', async () => {
    const t = setup();
    const before = t.dataKeys();
    await importJson(t.deps, t.ledger, async () => '{"txs": [1,');
    expect(t.alerts).toHaveLength(1);
    expect(t.alerts[0]).toMatch(/^Import nie powiódł się: /);
    expect(t.dataKeys()).toEqual(before.concat([['kstv.backup.lastStamp', expect.any(String)]]).sort());
    expect(t.points()).toEqual([expect.stringMatching(/\.preimport\.account-default$/)]);
  });

  it.each([
    ['an invalid bundle', { accountBundle: { accounts: [{ account: { id: 'a b', name: 'x', createdAt: 'c' } }] } }, 'Import nie powiódł się: Nieprawidłowy pakiet kont w pliku JSON.'],
    ['no lists', { goals: [] }, 'Import nie powiódł się: Nieprawidłowy plik (brak pól txs/taxTxs).'],
  ])('%s is refused with its message and nothing written', async (_l, doc, message) => {
    const t = setup();
    const before = t.dataKeys().filter(([k]) => k !== 'kstv.backup.lastStamp');
    await importJson(t.deps, t.ledger, async () => JSON.stringify(doc));
    expect(t.alerts).toEqual([message]);
    expect(t.dataKeys().filter(([k]) => k !== 'kstv.backup.lastStamp')).toEqual(before);
    expect(t.events).toEqual([]);
  });

  it('a one-budget file is written, linked to goals, announced and handed over, with a closing note', async () => {
    const t = setup();
    await importJson(t.deps, t.ledger, async () => JSON.stringify(singleDoc));
    const txs = JSON.parse(t.store.get(`${A}default:kstv.txs`)!);
    expect(txs[0].id).toBe(10);
    expect(txs[0].linkedGoalId).toBeUndefined(); // the file's goals replace the stored "Dom"
    expect(txs[1].id).toBe(new Date('2026-02-20T10:00:00Z').getTime()); // a fresh id
    expect(t.handed.txs).toEqual(txs);
    expect(t.events.map((e) => e.name)).toContain('budget_sync');
    expect(t.alerts).toEqual(['Dane zaimportowane. Kwot, których nie udało się odczytać (pokazywane jako 0.00): 1.']);
    expect(t.store.get(`${A}b2:kstv.txs`)).toBe('[{"id":2}]');
  });

  it('a one-budget import refused at any write puts everything back, takes its pre-import point with it and says how to make room', async () => {
    const reference = setup();
    await importJson(reference.deps, reference.ledger, async () => JSON.stringify(singleDoc));
    const pointWrites = 3; // the pre-import point, the free-room probe and the marker
    const total = reference.store.writes - pointWrites;
    expect(total).toBeGreaterThan(4);
    for (let k = 1; k <= total; k++) {
      const t = setup();
      const before = t.dataKeys();
      t.store.refusedWrites.add(pointWrites + k);
      await importJson(t.deps, t.ledger, async () => JSON.stringify(singleDoc));
      // no restore point of the user's own is stored: only the pre-import point could make room
      expect(t.alerts, `write ${k}`).toEqual([IMPORT_NO_ROOM_PREIMPORT_MESSAGE]);
      expect(t.dataKeys().filter(([key]) => key !== 'kstv.backup.lastStamp'), `write ${k}`).toEqual(before);
      expect(t.points(), `write ${k}`).toEqual([]);
      expect(t.events, `write ${k}`).toEqual([]);
      expect(t.handed, `write ${k}`).toEqual({});
    }
  });

  it('a file that fits only without its own pre-import point fails without leaving one, however often it is tried', async () => {
    const t = setup();
    t.store.set(`${P}20260101000000.daily.account-default`, 'd'.repeat(1000));
    // the goals are copied twice into the pre-import point: about 400 KB
    // (text of a script the stored form keeps as it is: two bytes a character, in the point too)
    t.store.set(`${A}default:kstv.goals`, JSON.stringify([{ id: 7, name: 'ж'.repeat(100_000) }]));
    // room for that point with 512 KiB free beside it and 100 KB more; the file needs about 800 KB
    t.store.quotaBytes = t.store.usedBytes() + 400_000 + 2 * FREE_ROOM_PROBE_CHARS + 100_000;
    const file = JSON.stringify({ txs: [{ id: 5, amount: 1, desc: 'ж'.repeat(400_000), date: '2026-02-01' }], taxTxs: [] });
    const made: string[] = [];
    const request = t.engine.requestBackup.bind(t.engine);
    t.engine.requestBackup = async (...args) => {
      const outcome = await request(...args);
      made.push(outcome.key);
      return outcome;
    };
    const before = t.store.snapshot().filter(([k]) => k !== 'kstv.backup.lastStamp').sort();
    for (const attempt of [1, 2, 3]) {
      await importJson(t.deps, t.ledger, async () => file);
      expect(t.alerts.at(-1), `attempt ${attempt}`).toBe(IMPORT_NO_ROOM_PREIMPORT_MESSAGE);
      expect(t.store.snapshot().filter(([k]) => k !== 'kstv.backup.lastStamp').sort(), `attempt ${attempt}`).toEqual(before);
    }
    expect(made).toEqual([expect.stringMatching(/\.preimport\./), expect.stringMatching(/\.preimport\./), expect.stringMatching(/\.preimport\./)]);
  });

  it('a file of all budgets too large for the storage keeps every other restore point', async () => {
    const t = setup();
    for (const [stamp, kind] of [['20260101000000', 'daily'], ['20260102000000', 'startup'], ['20260103000000', 'manual']]) {
      t.store.set(`${P}${stamp}.${kind}.account-default`, 'p'.repeat(2000));
    }
    t.store.quotaBytes = t.store.usedBytes() + 2 * FREE_ROOM_PROBE_CHARS + 40_000;
    const before = t.store.snapshot().filter(([k]) => k !== 'kstv.backup.lastStamp').sort();
    const bundle = { accounts: [{ account: accounts[0], data: { 'kstv.txs': 'ж'.repeat(500_000) } }], activeAccountId: 'default' };
    await importJson(t.deps, t.ledger, async () => JSON.stringify({ accountBundle: bundle }));
    expect(t.alerts).toEqual([NO_ROOM]);
    expect(t.store.snapshot().filter(([k]) => k !== 'kstv.backup.lastStamp').sort()).toEqual(before);
  });

  const nest = (n: number) => '['.repeat(n) + ']'.repeat(n);
  const bundleOf = (txs: string) =>
    JSON.stringify({ accountBundle: { accounts: [{ account: accounts[0], data: { 'kstv.txs': txs } }], activeAccountId: 'default' } });

  it.each([
    ['a one-budget file', `{"txs":[{"id":1,"desc":${nest(64)}}],"taxTxs":[]}`],
    ['a stored text of a bundle', bundleOf(`[{"id":1,"desc":${nest(10_000)}}]`)],
    ['a bundle itself', `{"accountBundle":{"accounts":[{"account":{"id":"default","name":"A","createdAt":"c"},"data":{},"x":${nest(64)}}]}}`],
  ])('%s nested too deep is refused before any question, nothing written', async (_l, text) => {
    const t = setup();
    let asked = false;
    t.deps.confirm = async () => (asked = true);
    const before = t.dataKeys().filter(([k]) => k !== 'kstv.backup.lastStamp');
    await importJson(t.deps, t.ledger, async () => text);
    expect(t.alerts).toEqual(['Import nie powiódł się: plik jest zbyt głęboko zagnieżdżony.']);
    expect(asked).toBe(false);
    expect(t.dataKeys().filter(([k]) => k !== 'kstv.backup.lastStamp')).toEqual(before);
    expect(t.events).toEqual([]);
  });

  it('a bundle whose texts stay within the limit is imported', async () => {
    const t = setup();
    await importJson(t.deps, t.ledger, async () => bundleOf(`[{"id":1,"desc":${nest(61)}}]`));
    expect(t.alerts).toEqual(['Dane wszystkich kont zaimportowane.']);
  });

  it('a one-budget file whose working-out fails answers with the failure, nothing written', async () => {
    const t = setup();
    const before = t.dataKeys().filter(([k]) => k !== 'kstv.backup.lastStamp');
    t.deps.recurring = {
      catchUp: () => ({ items: [], booked: [] }),
      rollForward: () => [],
    };
    t.deps.todayIso = () => {
      throw new TypeError('Cannot convert object to primitive value');
    };
    await importJson(t.deps, t.ledger, async () => JSON.stringify(singleDoc));
    expect(t.alerts).toEqual(['Import nie powiódł się: Cannot convert object to primitive value']);
    expect(t.dataKeys().filter(([k]) => k !== 'kstv.backup.lastStamp')).toEqual(before);
    expect(t.events).toEqual([]);
  });

  it('a one-budget file of odd values is imported as plain records', async () => {
    const t = setup();
    const odd = '{"toString":1,"valueOf":1}';
    await importJson(
      t.deps,
      t.ledger,
      async () => `{"txs":[{"id":${odd},"amount":${odd},"desc":${odd},"date":${odd},"tags":[${odd}]}],"taxTxs":[{"rate":${odd},"desc":${odd}}],"tags":[{"name":${odd}}],"goals":[{"id":${odd},"name":${odd}}],"recurringExpenses":[{"id":${odd},"name":${odd},"dayOfMonth":${odd}}]}`,
    );
    expect(t.alerts).toEqual(['Dane zaimportowane. Kwot, których nie udało się odczytać (pokazywane jako 0.00): 3.']);
    const [entry] = JSON.parse(t.store.get(`${A}default:kstv.txs`)!);
    expect(entry).toMatchObject({ amount: null, desc: '', date: '', tags: [] });
  });

  it('declining to replace all budgets changes nothing but leaves the pre-import point', async () => {
    const t = setup({ confirm: false });
    const bundle = { accountBundle: { accounts: [{ account: accounts[0], data: {} }], activeAccountId: 'default' } };
    await importJson(t.deps, t.ledger, async () => JSON.stringify(bundle));
    expect(t.alerts).toEqual([]);
    expect(t.points()).toHaveLength(1);
    expect(t.store.get(`${A}b2:kstv.txs`)).toBe('[{"id":2}]');
  });
});

describe('restoring a restore point', () => {
  it('a bundle replaces every budget and asks for the rebuild after the message', async () => {
    const t = setup();
    const doc = { accountBundle: { accounts: [{ account: accounts[0], data: { 'kstv.txs': '[]' } }], activeAccountId: 'default' } };
    await applyBackupPayload(t.deps, t.ledger, doc);
    expect(t.store.get(`${A}b2:kstv.txs`)).toBeNull();
    expect(t.alerts).toEqual(['Dane wszystkich kont przywrócone z kopii.']);
    expect(t.events).toEqual([{ name: 'account_bundle_imported' }]);
  });

  it('an older point of a budget that is not active goes to that budget, without events or ledger hand-over', async () => {
    const t = setup();
    await applyBackupPayload(t.deps, t.ledger, { txs: [{ id: 3, tag: 'Auto' }], taxTxs: [] }, `${P}20240101000000.daily.account-b2`);
    expect(JSON.parse(t.store.get(`${A}b2:kstv.txs`)!)[0]).toMatchObject({ id: 3, tags: ['Auto'] });
    expect(JSON.parse(t.store.get(`${A}b2:kstv.tags`)!).at(-1).name).toBe('Auto');
    expect(t.store.get(`${A}default:kstv.txs`)).toContain('Stare');
    expect(t.events).toEqual([]);
    expect(t.handed).toEqual({});
  });

  it('an older point of a budget that no longer exists goes to the active budget', async () => {
    const t = setup();
    await applyBackupPayload(t.deps, t.ledger, { txs: [{ id: 3 }], taxTxs: [], goals: [] }, `${P}20240101000000.daily.account-gone`);
    expect(JSON.parse(t.store.get(`${A}default:kstv.txs`)!)[0].id).toBe(3);
    expect(t.events.map((e) => e.name)).toEqual(['goals_sync']);
    expect(t.handed.txs).toEqual(JSON.parse(t.store.get(`${A}default:kstv.txs`)!));
  });

  it('a bundle whose stored texts nest too deep fails the restore with nothing written', async () => {
    const t = setup();
    const before = t.dataKeys();
    const deep = '['.repeat(65) + ']'.repeat(65);
    const doc = { accountBundle: { accounts: [{ account: accounts[0], data: { 'kstv.txs': `[{"desc":${deep}}]` } }], activeAccountId: 'default' } };
    await expect(applyBackupPayload(t.deps, t.ledger, doc)).rejects.toThrow();
    expect(t.dataKeys()).toEqual(before);
    expect(t.alerts).toEqual([]);
  });

  it('a refused write fails the restore with every key as before', async () => {
    const t = setup();
    const before = t.dataKeys();
    t.store.refusedWrites.add(2);
    await expect(applyBackupPayload(t.deps, t.ledger, { ...singleDoc, categories: [] })).rejects.toThrow();
    expect(t.dataKeys()).toEqual(before);
    expect(t.events).toEqual([]);
  });
});

describe('clearing and exporting', () => {
  it('answering no still leaves a pre-clear point and changes no data', async () => {
    const t = setup({ confirm: false });
    const before = t.dataKeys().filter(([k]) => k !== 'kstv.backup.lastStamp');
    await clearAllData(t.deps, t.ledger);
    expect(t.points()).toEqual([expect.stringMatching(/\.preclear\./)]);
    expect(t.dataKeys().filter(([k]) => k !== 'kstv.backup.lastStamp')).toEqual(before);
    expect(t.alerts).toEqual([]);
  });

  it('clears every budget, keeps the list, settings and points, empties the lists and tells the settings', async () => {
    const t = setup();
    let cleared = false;
    await clearAllData(t.deps, t.ledger, () => (cleared = true));
    expect(t.store.keys().filter((k) => k.startsWith(A))).toEqual([`${A}default:kstv.tag_custom_colors`]);
    expect(t.store.get('kstv.theme')).toBe('purple');
    expect(t.points()).toHaveLength(1);
    expect(t.handed.txs).toEqual([]);
    expect((t.handed.tags as Tag[]).length).toBe(18);
    expect(t.events.map((e) => e.name)).toEqual(['categories_sync', 'goals_sync', 'goal_custom_colors_sync', 'tag_custom_colors_sync']);
    expect(cleared).toBe(true);
    expect(t.alerts).toEqual([CLEARED_MESSAGE]);
  });

  const CLEAR_ANYWAY =
    'Nie udało się utworzyć kopii zapasowej przed wyczyszczeniem (za mało miejsca). Aby zachować dane, anuluj i wyeksportuj je do pliku JSON. Wyczyścić mimo to wszystkie dane? Tego nie da się cofnąć.';

  it.each([
    ['the point is made', {}, true, [true], 1, true],
    ['the point does not fit: OK twice', {}, false, [true, true], 2, true],
    ['the point does not fit: Anuluj the second time', {}, false, [true, false], 2, false],
    ['the point is switched off', { preclear: false }, false, [true], 1, true],
    ['automatic points are switched off', { enabled: false }, false, [true], 1, true],
  ])('clearing when %s', async (_case, prefs, fits, answers, asked, clears) => {
    const t = setup({ answers });
    t.store.set('kstv.backup.prefs', JSON.stringify(prefs));
    if (!fits) t.store.quotaBytes = t.store.usedBytes() + 64;
    const before = t.dataKeys().filter(([k]) => k !== 'kstv.backup.lastStamp');
    await clearAllData(t.deps, t.ledger);
    expect(t.questions).toEqual([CLEAR_QUESTION, CLEAR_ANYWAY].slice(0, asked));
    expect(t.points()).toHaveLength(fits ? 1 : 0);
    if (clears) {
      expect(t.store.get(`${A}b2:kstv.txs`)).toBeNull();
      expect(t.alerts).toEqual([CLEARED_MESSAGE]);
    } else {
      expect(t.dataKeys().filter(([k]) => k !== 'kstv.backup.lastStamp')).toEqual(before);
      expect(t.alerts).toEqual([]);
      expect(t.handed).toEqual({});
    }
  });

  it('clearing while an automatic point is being made: the pre-clear request is dropped, and no lack of room is claimed', async () => {
    vi.useFakeTimers({ now: new Date('2026-02-20T10:00:00Z') });
    try {
      // A second question would be answered with Anuluj and nothing cleared.
      const t = setup({ answers: [true, false], yieldToPage: macrotask });
      const automatic = t.engine.createBackup('1.6.7', t.ledger.txs, [], 'onchange');
      const clearing = clearAllData(t.deps, t.ledger);
      await vi.advanceTimersByTimeAsync(1);
      await clearing;
      expect(await automatic).toMatch(/\.onchange\./);
      expect(t.questions).toEqual([CLEAR_QUESTION]);
      expect(t.points()).toEqual([expect.stringMatching(/\.onchange\./)]); // dropped, not queued
      expect(t.store.get(`${A}b2:kstv.txs`)).toBeNull();
      expect(t.alerts).toEqual([CLEARED_MESSAGE]);
    } finally {
      vi.useRealTimers();
    }
  });

  it('an export its own import would refuse is not saved and says so', async () => {
    const t = setup();
    t.store.set('kstv.accounts', JSON.stringify([...accounts, { id: 'a b', name: 'Stare', createdAt: 'c' }]));
    const saved: string[] = [];
    await exportJson(t.deps, t.ledger, async (name) => {
      saved.push(name);
      return 'Plik JSON zapisano w folderze Pobrane.';
    });
    expect(saved).toEqual([]);
    expect(t.alerts).toEqual([EXPORT_UNREADABLE_MESSAGE]);
  });

  it('exports all budgets with the in-memory lists, under the UTC date name', () => {
    const t = setup();
    const { fileName, file } = buildExport(t.deps, { ...t.ledger, txs: [{ id: 99 }] });
    expect(fileName).toBe('kestavo-backup-20260220.json');
    expect(file.accountBundle.accounts.map((a) => a.data['kstv.txs'])).toEqual(['[{"id":99}]', '[{"id":2}]']);
    expect(file.goals).toEqual([{ id: 7, name: 'Dom' }]);
  });
});

describe('automatic restore points while the data is replaced', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  const bundleDoc = {
    accountBundle: {
      accounts: [
        { account: accounts[0], data: {} },
        { account: accounts[1], data: { 'kstv.txs': '[{"id":20}]' } },
      ],
      activeAccountId: 'b2',
    },
  };
  type Setup = ReturnType<typeof setup>;
  // [operation, whether the application is mounted afresh afterwards, the operation]
  it.each([
    ['an import of all budgets', true, (t: Setup) => importJson(t.deps, t.ledger, async () => JSON.stringify(bundleDoc))],
    ['a restore of all budgets', true, (t: Setup) => applyBackupPayload(t.deps, t.ledger, bundleDoc)],
    ['a one-budget import', false, (t: Setup) => importJson(t.deps, t.ledger, async () => JSON.stringify(singleDoc))],
    ['clearing all data', false, (t: Setup) => clearAllData(t.deps, t.ledger)],
  ] as const)('%s: nothing asked for before the writes makes a point, nor anything until the application shows the new data', async (_, remounted, run) => {
    vi.useFakeTimers({ now: new Date('2026-02-20T10:00:00Z') });
    const t = setup();
    t.store.set('kstv.backup.prefs', JSON.stringify({ daily: true }));
    const painted: Array<() => void> = [];
    const triggers = createAutoBackupTriggers({
      engine: t.engine,
      version: '1.6.7',
      readStoredLists: () => ({ txs: [], taxTxs: [] }),
      afterPaint: (fn) => {
        painted.push(fn);
        return () => void (painted.includes(fn) && painted.splice(painted.indexOf(fn), 1));
      },
    });
    t.deps.suspendAutomaticPoints = () => triggers.suspend();
    let closeMessage = () => {};
    t.deps.alert = (text) => {
      t.alerts.push(text);
      return new Promise<void>((resolve) => (closeMessage = resolve));
    };
    const automatic = () => t.points().map((k) => k.split('.')[4]).filter((kind) => !kind.startsWith('pre'));

    // What the mounted application has asked for with the lists it shows: the daily check, the
    // on-change point 60 s on, an on-change point of a replaced list.
    const shown = { txs: t.ledger.txs, taxTxs: [] };
    triggers.scheduleChecks(shown);
    triggers.restartOnChangeTimer(shown);
    triggers.requestImmediateOnChange();
    const operation = run(t);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.alerts).toHaveLength(1); // the closing message is open
    if (remounted) {
      // the application still mounted behind the message asks again with the old budget's lists
      triggers.scheduleChecks(shown);
      triggers.restartOnChangeTimer(shown);
      triggers.requestImmediateOnChange();
    }
    for (const paint of painted.splice(0)) paint();
    await vi.advanceTimersByTimeAsync(61_000);
    expect(automatic()).toEqual([]);

    closeMessage();
    await operation;
    if (remounted) triggers.dispose();
    triggers.restartOnChangeTimer({ txs: [], taxTxs: [] });
    await vi.advanceTimersByTimeAsync(61_000);
    expect(automatic()).toEqual(['onchange']);
  });
});
