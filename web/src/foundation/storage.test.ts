import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { describeStartupStorageFailures, getActiveAccountId, installAccountStorage, loadAccounts, rawGetItem, rawKeys, rawLength, rawSetItem, scopeKey, takeStartupStorageFailures, uninstallAccountStorage } from './storage';
import { ACCOUNTS_KEY, ACTIVE_ACCOUNT_KEY, isGlobalKey } from './storageKeys';

const NOW = new Date('2025-03-01T09:30:00.000Z');

/** The whole raw storage as a plain object. */
function dump(): Record<string, string> {
  const out: Record<string, string> = {};
  for (const k of rawKeys()) out[k] = rawGetItem(k)!;
  return out;
}

function seed(entries: Record<string, string>): void {
  for (const [k, v] of Object.entries(entries)) rawSetItem(k, v);
}

beforeEach(() => {
  uninstallAccountStorage();
  localStorage.clear();
});

afterEach(() => {
  uninstallAccountStorage();
  localStorage.clear();
});

describe('first start', () => {
  it('creates the budget "default" and routes plain keys to it', () => {
    installAccountStorage(NOW);
    expect(JSON.parse(rawGetItem(ACCOUNTS_KEY)!)).toEqual([
      { id: 'default', name: 'Moje konto', createdAt: '2025-03-01T09:30:00.000Z' },
    ]);
    expect(rawGetItem(ACCOUNTS_KEY)).not.toContain('\n');
    expect(rawGetItem(ACTIVE_ACCOUNT_KEY)).toBe('default');

    localStorage.setItem('kstv.txs', '[]');
    expect(rawGetItem('__kestavo_account__:default:kstv.txs')).toBe('[]');
    expect(rawGetItem('kstv.txs')).toBeNull();
  });

  it('moves data of a version without budgets into "default", leaving global keys', () => {
    seed({
      'kstv.txs': '[{"id":1}]',
      'kstv.theme': 'purple',
      desc_custom_presets: '[]',
      'kstv.backup.20240131120000.startup': '{"v":1}',
      '__kestavo_account__:other:kstv.txs': '[2]',
      '__kestavo_sync_x': 's',
    });
    installAccountStorage(NOW);
    expect(dump()).toEqual({
      'kstv.accounts': JSON.stringify([
        { id: 'default', name: 'Moje konto', createdAt: '2025-03-01T09:30:00.000Z' },
      ]),
      'kstv.activeAccount': 'default',
      'kstv.theme': 'purple',
      '__kestavo_sync_x': 's',
      '__kestavo_account__:default:kstv.txs': '[{"id":1}]',
      '__kestavo_account__:default:desc_custom_presets': '[]',
      // an unprefixed restore point goes through "default" to the global store
      'kstv.backup.store.20240131120000.startup.account-default': '{"v":1}',
      // keys of other budgets stay where they are
      '__kestavo_account__:other:kstv.txs': '[2]',
    });
  });

  it.each([
    ['[]'],
    ['{}'],
    ['not json'],
    ['"default"'],
    // no element is a budget record
    ['[1, "x", null, {"name": "a"}, {"id": 7, "name": "b"}, {"id": "", "name": "c"}]'],
  ])('treats %s under kstv.accounts as no list', (stored) => {
    seed({ [ACCOUNTS_KEY]: stored, [ACTIVE_ACCOUNT_KEY]: 'b2', 'kstv.txs': 'T' });
    installAccountStorage(NOW);
    expect(loadAccounts().map((a) => a.id)).toEqual(['default']);
    expect(rawGetItem(ACTIVE_ACCOUNT_KEY)).toBe('default');
    expect(rawGetItem('__kestavo_account__:default:kstv.txs')).toBe('T');
  });
});

describe('an existing budget list', () => {
  const list = [
    { id: 'a1', name: 'Pierwszy', createdAt: '2025-01-01T00:00:00.000Z' },
    { id: 'b2', name: 'Drugi', createdAt: '2025-01-02T00:00:00.000Z' },
  ];

  it.each([
    ['a listed id stays', 'b2', 'b2'],
    ['an unlisted id becomes the first listed', 'zz', 'a1'],
    ['an empty id becomes the first listed', '', 'a1'],
    ['a missing id becomes the first listed', null, 'a1'],
  ])('%s', (_label, active, expected) => {
    seed({ [ACCOUNTS_KEY]: JSON.stringify(list), 'kstv.txs': 'loose' });
    if (active !== null) rawSetItem(ACTIVE_ACCOUNT_KEY, active);
    installAccountStorage(NOW);
    expect(rawGetItem(ACTIVE_ACCOUNT_KEY)).toBe(expected);
    // a usable list means no migration of unscoped keys
    expect(rawGetItem('kstv.txs')).toBe('loose');
    expect(rawGetItem(ACCOUNTS_KEY)).toBe(JSON.stringify(list));
  });

  it('ignores elements that are not budget records', () => {
    const stored = JSON.stringify([null, 5, { id: 'b2', name: 'Drugi' }, { name: 'x' }, { id: 'c3' }]);
    seed({ [ACCOUNTS_KEY]: stored });
    installAccountStorage(NOW);
    // a record with an id is a budget even without a usable name
    expect(loadAccounts()).toEqual([{ id: 'b2', name: 'Drugi' }, { id: 'c3', name: 'c3' }]);
    expect(rawGetItem(ACTIVE_ACCOUNT_KEY)).toBe('b2');
    expect(rawGetItem(ACCOUNTS_KEY)).toBe(stored);
  });
});

describe('budgets whose ids no stored key can carry', () => {
  const at = '2025-01-01T00:00:00.000Z';
  const ids = ['n1', 'n2', 'n3'];
  const makeId = () => ids.shift() ?? 'unexpected';

  beforeEach(() => ids.splice(0, ids.length, 'n1', 'n2', 'n3'));

  it('get a fresh id once, their keys and the active id following; other budgets stay', () => {
    const list = [
      { id: 'default', name: 'Moje konto', createdAt: at },
      { id: 'a', name: 'A', createdAt: at },
      { id: 'a:b', name: 'Stare', createdAt: at, extra: 1 },
      { id: 'x y', name: 'Obce', createdAt: at },
    ];
    seed({
      [ACCOUNTS_KEY]: JSON.stringify([...list, 7]),
      [ACTIVE_ACCOUNT_KEY]: 'x y',
      '__kestavo_account__:default:kstv.txs': '[0]',
      '__kestavo_account__:a:kstv.txs': '[1]',
      '__kestavo_account__:a:b:kstv.txs': '[2]',
      '__kestavo_account__:x y:kstv.txs': '[3]',
      '__kestavo_account__:x y:kstv.backup.20240131120000.daily': 'P',
      'kstv.backup.store.20240131120000.manual.account-x y': 'Q',
    });
    installAccountStorage(NOW, makeId);
    expect(JSON.parse(rawGetItem(ACCOUNTS_KEY)!)).toEqual([list[0], list[1], { ...list[2], id: 'n1' }, { ...list[3], id: 'n2' }, 7]);
    expect(rawGetItem(ACTIVE_ACCOUNT_KEY)).toBe('n2');
    expect(Object.entries(dump()).filter(([k]) => k.startsWith('__kestavo_account__:')).sort()).toEqual([
      ['__kestavo_account__:a:kstv.txs', '[1]'],
      ['__kestavo_account__:default:kstv.txs', '[0]'],
      ['__kestavo_account__:n1:kstv.txs', '[2]'],
      ['__kestavo_account__:n2:kstv.txs', '[3]'],
    ]);
    // the older point moves on under the new id; a point already stored under the old one stays
    expect(rawGetItem('kstv.backup.store.20240131120000.daily.account-n2')).toBe('P');
    expect(rawGetItem('kstv.backup.store.20240131120000.manual.account-x y')).toBe('Q');
    expect(localStorage.getItem('kstv.txs')).toBe('[3]');

    const after = dump();
    uninstallAccountStorage();
    installAccountStorage(NOW, makeId);
    expect(dump()).toEqual(after);
  });

  it('a fresh id never takes one already listed or holding keys', () => {
    ids.splice(0, ids.length, 'n1', 'bad id', 'n2', 'n3');
    seed({
      [ACCOUNTS_KEY]: JSON.stringify([{ id: 'default', name: 'M', createdAt: at }, { id: 'n1', name: 'N', createdAt: at }, { id: 'y.z', name: 'Y', createdAt: at }]),
      '__kestavo_account__:n2:kstv.txs': '[9]',
    });
    installAccountStorage(NOW, makeId);
    expect(loadAccounts().map((a) => a.id)).toEqual(['default', 'n1', 'n3']);
  });
});

describe('moving restore points kept per budget', () => {
  const base = 'kstv.backup.store.20240131120000.startup.account-abc';

  it.each([
    [
      'into the global store',
      { '__kestavo_account__:abc:kstv.backup.20240131120000.startup': 'P' },
      { [base]: 'P' },
    ],
    [
      'next to an existing one as .copy-1',
      { '__kestavo_account__:abc:kstv.backup.20240131120000.startup': 'P', [base]: 'X' },
      { [base]: 'X', [`${base}.copy-1`]: 'P' },
    ],
    [
      'as .copy-2 when .copy-1 is taken too',
      {
        '__kestavo_account__:abc:kstv.backup.20240131120000.startup': 'P',
        [base]: 'X',
        [`${base}.copy-1`]: 'Y',
      },
      { [base]: 'X', [`${base}.copy-1`]: 'Y', [`${base}.copy-2`]: 'P' },
    ],
    [
      'ignoring letter case and keeping the written kind',
      { '__kestavo_account__:abc:kstv.BACKUP.20240131120000.Daily': 'P' },
      { 'kstv.backup.store.20240131120000.Daily.account-abc': 'P' },
    ],
  ])('%s', (_label, before, after) => {
    seed({ [ACCOUNTS_KEY]: JSON.stringify([{ id: 'abc', name: 'A', createdAt: '' }]) });
    seed(before);
    installAccountStorage(NOW);
    const { [ACCOUNTS_KEY]: _a, [ACTIVE_ACCOUNT_KEY]: _b, ...rest } = dump();
    expect(rest).toEqual(after);
  });

  it('numbers copies of colliding points in index order', () => {
    seed({ [ACCOUNTS_KEY]: JSON.stringify([{ id: 'abc', name: 'A', createdAt: '' }]) });
    // two old keys (differing in letter case only) that map to the same target
    const values: Record<string, string> = {
      '__kestavo_account__:abc:kstv.backup.20240131120000.startup': 'lower',
      '__kestavo_account__:abc:KSTV.backup.20240131120000.startup': 'upper',
    };
    seed(values);
    const order = rawKeys().filter((k) => k in values);
    installAccountStorage(NOW);
    expect(rawGetItem(base)).toBe(values[order[0]]);
    expect(rawGetItem(`${base}.copy-1`)).toBe(values[order[1]]);
    for (const k of order) expect(rawGetItem(k)).toBeNull();
  });

  it.each([
    ['thirteen digits', '__kestavo_account__:abc:kstv.backup.2024013112000.daily'],
    ['a store key under a prefix', '__kestavo_account__:abc:kstv.backup.store.20240131120000.daily'],
    ['something after the kind', '__kestavo_account__:abc:kstv.backup.20240131120000.daily.x'],
    ['a kind with digits', '__kestavo_account__:abc:kstv.backup.20240131120000.day1'],
    ['no budget id', '__kestavo_account__::kstv.backup.20240131120000.daily'],
  ])('leaves a key with %s', (_label, key) => {
    seed({ [ACCOUNTS_KEY]: JSON.stringify([{ id: 'abc', name: 'A', createdAt: '' }]), [key]: 'P' });
    installAccountStorage(NOW);
    expect(rawGetItem(key)).toBe('P');
    expect(rawKeys().filter((k) => k.startsWith('kstv.backup.store.'))).toEqual([]);
  });
});

describe('scoped operations', () => {
  beforeEach(() => {
    seed({
      [ACCOUNTS_KEY]: JSON.stringify([
        { id: 'default', name: 'Moje konto', createdAt: '' },
        { id: 'b2', name: 'Drugi', createdAt: '' },
      ]),
      [ACTIVE_ACCOUNT_KEY]: 'b2',
    });
    installAccountStorage(NOW);
  });

  it.each([
    ['kstv.theme', 'kstv.theme'],
    ['kstv.navHoverLabels', '__kestavo_account__:b2:kstv.navHoverLabels'],
    ['__kestavo_account__:default:kstv.txs', '__kestavo_account__:default:kstv.txs'],
    ['kstv.backup.store.20240131120000.manual.account-b2', 'kstv.backup.store.20240131120000.manual.account-b2'],
    ['kstv.backup.store.', 'kstv.backup.store.'],
    ['__kestavo_sync_anything', '__kestavo_sync_anything'],
    ['kstv.backup.prefs', 'kstv.backup.prefs'],
    ['KSTV.THEME', '__kestavo_account__:b2:KSTV.THEME'],
    ['kstv.backup.last', '__kestavo_account__:b2:kstv.backup.last'],
    ['desc_custom_presets', '__kestavo_account__:b2:desc_custom_presets'],
  ])('scopeKey(%s) = %s', (key, scoped) => {
    expect(scopeKey(key)).toBe(scoped);
    localStorage.setItem(key, 'v');
    expect(rawGetItem(scoped)).toBe('v');
    expect(localStorage.getItem(key)).toBe('v');
    localStorage.removeItem(key);
    expect(rawGetItem(scoped)).toBeNull();
  });

  it('has exactly the eleven global keys plus the two prefixes', () => {
    const globals = [
      'kstv.accounts', 'kstv.activeAccount', 'kstv.theme', 'kstv.buttonStyle', 'kstv.confirmDelete',
      'kstv.backup.enabled', 'kstv.backup.prefs', 'kstv.backup.lastStamp', 'kstv.backup.last.daily',
      'kstv.backup.last.monthly', 'kstv.backup.store.',
    ];
    for (const k of globals) expect(isGlobalKey(k)).toBe(true);
    for (const k of ['kstv.txs', 'kstv.tags', 'kstv.pdfCharts', 'kstv.backup.last.weekly', ' kstv.theme'])
      expect(isGlobalKey(k)).toBe(false);
  });

  it('stores values as text and reads a missing key as null', () => {
    localStorage.setItem('kstv.pdfCharts', 12.5 as unknown as string);
    expect(rawGetItem('__kestavo_account__:b2:kstv.pdfCharts')).toBe('12.5');
    expect(localStorage.getItem('nothing-here')).toBeNull();
  });

  it('follows a change of the active budget on the very next access', () => {
    rawSetItem('__kestavo_account__:default:kstv.txs', 'D');
    rawSetItem('__kestavo_account__:b2:kstv.txs', 'B');
    expect(localStorage.getItem('kstv.txs')).toBe('B');
    localStorage.setItem(ACTIVE_ACCOUNT_KEY, 'default');
    expect(getActiveAccountId()).toBe('default');
    expect(localStorage.getItem('kstv.txs')).toBe('D');
  });

  it('leaves key(), length and clear() unscoped', () => {
    localStorage.setItem('kstv.txs', 'B');
    expect(localStorage.length).toBe(rawLength());
    const all = Array.from({ length: localStorage.length }, (_, i) => localStorage.key(i));
    expect(all).toContain('__kestavo_account__:b2:kstv.txs');
    expect(all).toContain(ACCOUNTS_KEY);
    localStorage.clear();
    expect(rawLength()).toBe(0);
  });

  it('runs once per page', () => {
    rawSetItem('kstv.txs', 'late');
    rawSetItem(ACTIVE_ACCOUNT_KEY, 'unknown');
    installAccountStorage(NOW);
    expect(rawGetItem('kstv.txs')).toBe('late');
    expect(rawGetItem(ACTIVE_ACCOUNT_KEY)).toBe('unknown');
  });
});

describe('reading the budget list and the active id', () => {
  it.each([
    [null, []],
    ['oops', []],
    ['{"id":"a"}', []],
    ['[{"id":"a","name":"A","createdAt":"x"}, 3]', [{ id: 'a', name: 'A', createdAt: 'x' }]],
  ])('loadAccounts of %s', (stored, expected) => {
    if (stored !== null) rawSetItem(ACCOUNTS_KEY, stored);
    expect(loadAccounts()).toEqual(expected);
  });

  it('gives "default" for a missing or empty active id', () => {
    expect(getActiveAccountId()).toBe('default');
    rawSetItem(ACTIVE_ACCOUNT_KEY, '');
    expect(getActiveAccountId()).toBe('default');
  });
});

describe('a write refused during start-up', () => {
  // The storage module captures the storage's own operations when it loads, so
  // the refusing write is put in place first and the module loaded afresh.
  const realSetItem = Storage.prototype.setItem;
  const realGetItem = Storage.prototype.getItem;
  const realRemoveItem = Storage.prototype.removeItem;
  let refuse: (key: string) => boolean = () => false;

  beforeEach(() => {
    refuse = () => false;
    Storage.prototype.setItem = function (this: Storage, key: string, value: string) {
      if (refuse(String(key))) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return realSetItem.call(this, key, value);
    };
    vi.resetModules();
  });

  afterEach(() => {
    Storage.prototype.setItem = realSetItem;
    Storage.prototype.getItem = realGetItem;
    Storage.prototype.removeItem = realRemoveItem;
  });

  async function freshModule() {
    return import('./storage');
  }

  it('keeps the key in place, goes on, and reports the failure once', async () => {
    const storage = await freshModule();
    seed({ 'kstv.txs': 'T', 'kstv.tags': 'G', desc_custom_presets: 'P' });
    refuse = (key) => key === '__kestavo_account__:default:kstv.tags';
    storage.installAccountStorage(NOW);
    refuse = () => false;

    expect(rawGetItem('kstv.tags')).toBe('G');
    expect(rawGetItem('__kestavo_account__:default:kstv.tags')).toBeNull();
    expect(rawGetItem('__kestavo_account__:default:kstv.txs')).toBe('T');
    expect(rawGetItem('__kestavo_account__:default:desc_custom_presets')).toBe('P');
    expect(rawGetItem('kstv.txs')).toBeNull();
    expect(storage.loadAccounts().map((a) => a.id)).toEqual(['default']);

    // scoping is in place despite the failure
    localStorage.setItem('kstv.goals', '[]');
    expect(rawGetItem('__kestavo_account__:default:kstv.goals')).toBe('[]');

    const failures = storage.takeStartupStorageFailures();
    expect(failures).toHaveLength(1);
    expect(failures[0]).toMatchObject({ key: 'kstv.tags', target: '__kestavo_account__:default:kstv.tags' });
    expect((failures[0].error as DOMException).name).toBe('QuotaExceededError');
    expect(storage.takeStartupStorageFailures()).toEqual([]);
    storage.uninstallAccountStorage();
  });

  it('refuses from the Nth write on (storage full) without losing any value', async () => {
    const storage = await freshModule();
    const before = { 'kstv.txs': 'T', 'kstv.tags': 'G', desc_custom_presets: 'P', 'kstv.goals': 'O' };
    seed(before);
    seed({ '__kestavo_account__:x:kstv.backup.20240131120000.startup': 'R' });
    let writes = 0;
    refuse = () => ++writes >= 3;
    storage.installAccountStorage(NOW);
    refuse = () => false;

    // every value is still reachable under its old or its new key
    for (const [key, value] of Object.entries(before)) {
      const found = rawGetItem(key) ?? rawGetItem(`__kestavo_account__:default:${key}`);
      expect(found).toBe(value);
    }
    expect(rawGetItem('__kestavo_account__:x:kstv.backup.20240131120000.startup')).toBe('R');
    const failures = storage.takeStartupStorageFailures();
    expect(failures.map((f) => f.target)).toContain(ACCOUNTS_KEY);
    expect(failures.length).toBeGreaterThanOrEqual(3);
    expect(storage.describeStartupStorageFailures(failures)).toContain('odmówiła zapisu');
    storage.uninstallAccountStorage();
  });

  it('gives safe ids all or nothing: a refusal at any write leaves everything as it was', async () => {
    const seeded = {
      [ACCOUNTS_KEY]: JSON.stringify([{ id: 'default', name: 'M', createdAt: '' }, { id: 'a b', name: 'A', createdAt: '' }]),
      [ACTIVE_ACCOUNT_KEY]: 'a b',
      '__kestavo_account__:a b:kstv.txs': '[1]',
      '__kestavo_account__:a b:kstv.goals': '[2]',
    };
    const total = 4; // two keys, the list, the active id
    for (let n = 1; n <= total; n++) {
      localStorage.clear();
      const storage = await freshModule();
      seed(seeded);
      let writes = 0;
      refuse = () => ++writes === n;
      storage.installAccountStorage(NOW, () => 'fresh');
      refuse = () => false;
      expect(dump(), `write ${n}`).toEqual(seeded);
      storage.uninstallAccountStorage();

      const next = await freshModule();
      next.installAccountStorage(NOW, () => 'fresh');
      expect(rawGetItem(ACTIVE_ACCOUNT_KEY), `write ${n}`).toBe('fresh');
      expect(rawGetItem('__kestavo_account__:fresh:kstv.goals'), `write ${n}`).toBe('[2]');
      next.uninstallAccountStorage();
      vi.resetModules();
    }
  });

  it('keeps an old restore point in place when its move is refused', async () => {
    const storage = await freshModule();
    const old = '__kestavo_account__:abc:kstv.backup.20240131120000.startup';
    seed({ [ACCOUNTS_KEY]: JSON.stringify([{ id: 'abc', name: 'A', createdAt: '' }]), [ACTIVE_ACCOUNT_KEY]: 'abc', [old]: 'P' });
    refuse = (key) => key.startsWith('kstv.backup.store.');
    storage.installAccountStorage(NOW);
    refuse = () => false;
    expect(rawGetItem(old)).toBe('P');
    expect(storage.takeStartupStorageFailures().map((f) => f.key)).toEqual([old]);
    storage.uninstallAccountStorage();
  });
});

describe('describeStartupStorageFailures', () => {
  it('names each key and the storage error in Polish', () => {
    const text = describeStartupStorageFailures([
      { key: 'kstv.txs', target: '__kestavo_account__:default:kstv.txs', error: new DOMException('full', 'QuotaExceededError') },
      { key: ACCOUNTS_KEY, target: ACCOUNTS_KEY, error: 'x' },
    ]);
    expect(text).toContain('„kstv.txs” → „__kestavo_account__:default:kstv.txs”: full');
    expect(text).toContain('zapis „kstv.accounts”: x');
  });

  it('takes nothing when start-up wrote without trouble', () => {
    installAccountStorage(NOW);
    expect(takeStartupStorageFailures()).toEqual([]);
  });
});
