import { describe, expect, it } from 'vitest';
import { isGlobalKey } from '../foundation/storageKeys';
import { buildAccountBundle, bundleImportChanges, checkAccountBundle, clearAllChanges, type AccountBundle } from './accountBundle';
import { applyAllOrNothing, MemoryStore } from './rawStore';

const A = '__kestavo_account__:';
const def = { id: 'default', name: 'Moje konto', createdAt: '2025-01-01T00:00:00.000Z' };
const b2 = { id: 'b2', name: 'Firma', createdAt: '2025-02-01T00:00:00.000Z', extra: 1 };

function fixture(): MemoryStore {
  return new MemoryStore({
    'kstv.accounts': JSON.stringify([def, b2]),
    'kstv.activeAccount': 'b2',
    'kstv.theme': 'purple',
    'kstv.backup.prefs': '{"daily":true}',
    'kstv.backup.store.20250101000000.manual.account-default': '{}',
    [`${A}default:kstv.txs`]: '[{"id":1}]',
    [`${A}default:kstv.txs.unreadable`]: '[oops',
    [`${A}b2:kstv.tags`]: '[]',
    [`${A}b2:kstv.txs`]: '[{"id":2}]',
    [`${A}gone:kstv.txs`]: '[{"id":3}]',
  });
}

describe('building a bundle', () => {
  it('takes every key under each listed budget prefix, in storage order, with overrides on the active budget', () => {
    const store = fixture();
    const bundle = buildAccountBundle(store, [def, b2] as never, 'b2', { 'kstv.txs': '[]', 'kstv.tax.txs': '[9]' });
    expect(bundle).toEqual({
      accounts: [
        { account: def, data: { 'kstv.txs': '[{"id":1}]', 'kstv.txs.unreadable': '[oops' } },
        { account: b2, data: { 'kstv.tags': '[]', 'kstv.txs': '[]', 'kstv.tax.txs': '[9]' } },
      ],
      activeAccountId: 'b2',
    });
    expect(Object.keys(bundle.accounts[1].data)).toEqual(['kstv.tags', 'kstv.txs', 'kstv.tax.txs']);
  });

  it('gives a budget without keys an empty data object, and keeps a "__proto__" key as data', () => {
    const store = new MemoryStore({ [`${A}default:__proto__`]: 'x' });
    const bundle = buildAccountBundle(store, [def, { ...def, id: 'new' }], 'default');
    expect(JSON.parse(JSON.stringify(bundle)).accounts.map((a: { data: unknown }) => a.data)).toEqual([
      JSON.parse('{"__proto__":"x"}'),
      {},
    ]);
  });
});

function bundleOf(accounts: unknown[], extra: Record<string, unknown> = {}): unknown {
  return { accounts, activeAccountId: 'default', ...extra };
}
const el = (account: Record<string, unknown>, data: unknown = {}) => ({ account, data });

describe('checking a bundle', () => {
  it.each([
    ['not an object', 'text'],
    ['null', null],
    ['accounts missing', {}],
    ['accounts empty', bundleOf([])],
    ['element without account', bundleOf([el(def), { data: {} }])],
    ['empty id', bundleOf([el(def), el({ ...def, id: '' })])],
    ['numeric id', bundleOf([el(def), el({ ...def, id: 7 })])],
    ['blank name', bundleOf([el({ ...def, name: '   ' })])],
    ['createdAt missing', bundleOf([el({ id: 'default', name: 'x' })])],
    ['no default budget', bundleOf([el({ ...def, id: 'other' })])],
    ['two budgets of one id', bundleOf([el(def), el(b2), el({ ...b2, name: 'B' })])],
    ['id with a colon', bundleOf([el(def), el({ ...b2, id: 'a:b' })])],
    ['id with a space', bundleOf([el(def), el({ ...b2, id: 'a b' })])],
    ['id with a dot', bundleOf([el(def), el({ ...b2, id: 'a.b' })])],
  ])('refuses a bundle with %s and writes nothing', (_label, value) => {
    const store = fixture();
    const before = store.snapshot();
    const check = checkAccountBundle(value);
    expect(check.ok).toBe(false);
    expect(store.snapshot()).toEqual(before);
  });

  it('accepts sound bundles whatever their data objects hold', () => {
    expect(checkAccountBundle(bundleOf([el(def, 5), el({ ...b2, id: 'Ab_9-x' })])).ok).toBe(true);
  });
});

function importInto(store: MemoryStore, bundle: unknown) {
  const check = checkAccountBundle(bundle);
  if (!check.ok) throw new Error(check.reason);
  return applyAllOrNothing(store, bundleImportChanges(store, check.bundle, isGlobalKey));
}

const incoming: AccountBundle = {
  accounts: [
    {
      account: def,
      data: {
        'kstv.txs': '[{"id":10}]',
        'kstv.theme': 'classic',
        'kstv.backup.store.x': 'no',
        [`${A}b2:kstv.txs`]: 'no',
        number: 5 as never,
      },
    },
    { account: { id: 'b3', name: 'Nowe', createdAt: '2025-03-01T00:00:00.000Z' }, data: { 'kstv.tags': '[1]' } },
  ],
  activeAccountId: 'nobody',
};

describe('writing a bundle', () => {
  it('replaces every budget (unlisted ones too), skips global, prefixed and non-text entries, keeps restore points', () => {
    const store = fixture();
    expect(importInto(store, incoming)).toEqual({ ok: true });
    expect(Object.fromEntries(store.snapshot())).toEqual({
      'kstv.accounts': JSON.stringify(incoming.accounts.map((a) => a.account)),
      'kstv.activeAccount': 'default', // the bundle's active id names no budget
      'kstv.theme': 'purple',
      'kstv.backup.prefs': '{"daily":true}',
      'kstv.backup.store.20250101000000.manual.account-default': '{}',
      [`${A}default:kstv.txs`]: '[{"id":10}]',
      [`${A}b3:kstv.tags`]: '[1]',
    });
  });

  it('puts every budget back byte for byte when the k-th write is refused', () => {
    const reference = fixture();
    const total = bundleImportChanges(reference, incoming, isGlobalKey).filter(([, v]) => v !== null).length;
    expect(total).toBe(4);
    for (let k = 1; k <= total; k++) {
      const store = fixture();
      const before = store.snapshot().sort();
      store.refusedWrites.add(k);
      const result = importInto(store, incoming);
      expect(result.ok, `write ${k}`).toBe(false);
      expect(store.snapshot().sort(), `write ${k}`).toEqual(before);
    }
  });

  it('refuses for lack of room without losing the data it removed first', () => {
    const store = fixture();
    const before = store.snapshot().sort();
    store.quotaBytes = store.usedBytes() + 10;
    const big = { ...incoming, accounts: [{ account: def, data: { 'kstv.txs': 'x'.repeat(5000) } }] };
    expect(importInto(store, big).ok).toBe(false);
    expect(store.snapshot().sort()).toEqual(before);
  });
});

describe('clearing every budget', () => {
  it('removes budget keys only; the list, active id, settings and restore points stay', () => {
    const store = fixture();
    expect(applyAllOrNothing(store, clearAllChanges(store))).toEqual({ ok: true });
    expect(store.keys().sort()).toEqual([
      'kstv.accounts',
      'kstv.activeAccount',
      'kstv.backup.prefs',
      'kstv.backup.store.20250101000000.manual.account-default',
      'kstv.theme',
    ]);
  });
});
