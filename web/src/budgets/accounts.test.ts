import { afterEach, describe, expect, it, vi } from 'vitest';
import { ACCOUNTS_KEY, ACTIVE_ACCOUNT_KEY } from '../foundation/storageKeys';
import { onWriteRefused, resetWriteGuard, WRITE_REFUSED_MESSAGE } from '../foundation/writeGuard';
import { createAccount, deleteAccount, isDeletable, renameAccount, switchAccount } from './accounts';
import { account, budgetsStorage } from './testBudgetStorage';

afterEach(() => resetWriteGuard());

const NOW = () => new Date('2026-03-02T10:15:30.250Z');

describe('createAccount', () => {
  it('appends a trimmed budget that is not activated; a second one may share the name', () => {
    const storage = budgetsStorage([account('default', 'Moje konto')]);
    const ids = ['w1', 'w2'];
    const deps = { storage, now: NOW, makeId: () => ids.shift()! };

    const first = createAccount('  Wspólne  ', deps);
    const second = createAccount('Wspólne', deps);

    expect(first).toEqual({ ok: true, value: { id: 'w1', name: 'Wspólne', createdAt: '2026-03-02T10:15:30.250Z' } });
    expect(second.ok).toBe(true);
    expect(storage.loadAccounts().map((a) => [a.id, a.name])).toEqual([
      ['default', 'Moje konto'],
      ['w1', 'Wspólne'],
      ['w2', 'Wspólne'],
    ]);
    expect(storage.getItem(ACTIVE_ACCOUNT_KEY)).toBe('default');
  });

  it('makes ids of letters, digits, "-" and "_" only, with or without a UUID generator', () => {
    const storage = budgetsStorage([account('default', 'Moje konto')]);
    const made = createAccount('A', { storage });
    vi.stubGlobal('crypto', undefined);
    try {
      const fallback = createAccount('B', { storage });
      for (const result of [made, fallback]) {
        expect(result.ok && result.value.id).toMatch(/^[A-Za-z0-9_-]+$/);
      }
      expect(made.ok && made.value.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('refuses a blank name without writing, and reports a refused write', () => {
    const storage = budgetsStorage([account('default', 'Moje konto')]);
    const before = storage.snapshot();
    expect(createAccount('   ', { storage })).toEqual({ ok: false, reason: 'blank' });
    expect(storage.writeLog).toEqual([]);

    const notices: string[] = [];
    onWriteRefused((message) => notices.push(message));
    storage.refused.add(1);
    expect(createAccount('Wspólne', { storage })).toEqual({ ok: false, reason: 'refused' });
    expect(storage.snapshot()).toEqual(before);
    expect(notices).toEqual([WRITE_REFUSED_MESSAGE]);
  });
});

describe('renameAccount', () => {
  const list = [account('default', 'Moje konto'), account('w1', 'Wspólne'), account('w2', 'Wspólne'), account('l', 'Łódź')];

  it.each([
    ['another budget has the name in another case', 'w1', 'wspólne', { ok: false, reason: 'duplicate' }],
    ['Polish capitals compare as lower case', 'w1', 'ŁÓDŹ', { ok: false, reason: 'duplicate' }],
    ['a blank name', 'w1', '  ', { ok: false, reason: 'blank' }],
    ['an id that is not listed', 'gone', 'Nowe', { ok: false, reason: 'missing' }],
    ['its own name in another case', 'default', 'moje konto', { ok: true, value: undefined }],
    ['a new name, trimmed', 'w2', '  Wakacje ', { ok: true, value: undefined }],
  ])('%s', (_case, id, name, expected) => {
    const storage = budgetsStorage(list);
    expect(renameAccount(id, name, { storage })).toEqual(expected);
    const renamed = storage.loadAccounts().find((a) => a.id === id);
    if (expected.ok) expect(renamed?.name).toBe(name.trim());
    else expect(storage.writeLog).toEqual([]);
  });

  it('keeps the list when the write is refused', () => {
    const storage = budgetsStorage(list);
    storage.refused.add(1);
    expect(renameAccount('w2', 'Wakacje', { storage })).toEqual({ ok: false, reason: 'refused' });
    expect(storage.loadAccounts()).toEqual(list);
  });
});

describe('deleteAccount', () => {
  it.each([
    ['the only budget', ['default'], 'default', 'default'],
    ['"default" while another is active', ['default', 'a'], 'a', 'default'],
    ['the active budget', ['default', 'a'], 'a', 'a'],
  ])('refuses %s', (_case, ids, active, target) => {
    const storage = budgetsStorage(ids.map((id) => account(id, id)), { [ACTIVE_ACCOUNT_KEY]: active });
    expect(deleteAccount(target, { storage })).toEqual({ ok: false, reason: 'protected' });
    expect(storage.writeLog).toEqual([]);
  });

  it('offers deletion for every budget but "default" and the active one, and only with two or more', () => {
    const three = [account('default', 'Moje konto'), account('a', 'A'), account('b', 'B')];
    expect(three.map((a) => isDeletable(three, a.id, 'default'))).toEqual([false, true, true]);
    expect(three.map((a) => isDeletable(three, a.id, 'a'))).toEqual([false, false, true]);
    expect(isDeletable([account('x', 'X')], 'x', 'default')).toBe(false);
  });

  // Budgets whose ids begin like "a", and one stored with an id outside the usual characters.
  const fixture = () =>
    budgetsStorage([account('default', 'Moje konto'), account('a', 'A'), account('ab', 'AB'), account('a-b', 'A-B'), account('a:b', 'Stare')], {
      '__kestavo_account__:a:kstv.txs': '[1]',
      '__kestavo_account__:a:kstv.goals': '[]',
      '__kestavo_account__:ab:kstv.txs': '[2]',
      '__kestavo_account__:a-b:kstv.txs': '[3]',
      '__kestavo_account__:a:b:kstv.txs': '[4]',
      '__kestavo_account__:default:kstv.txs': '[5]',
      'kstv.backup.store.20260301120000.manual.account-a': '{}',
      'kstv.theme': 'purple',
    });

  it('removes exactly the keys of the budget and leaves its restore points and every other budget', () => {
    const storage = fixture();
    const before = storage.snapshot();

    expect(deleteAccount('a', { storage })).toEqual({ ok: true, value: undefined });

    const expected = { ...before };
    delete expected['__kestavo_account__:a:kstv.txs'];
    delete expected['__kestavo_account__:a:kstv.goals'];
    expected[ACCOUNTS_KEY] = JSON.stringify(
      [account('default', 'Moje konto'), account('ab', 'AB'), account('a-b', 'A-B'), account('a:b', 'Stare')],
    );
    expect(storage.snapshot()).toEqual(expected);
  });

  it('writes the shorter list first: a refused write removes nothing', () => {
    const storage = fixture();
    const before = storage.snapshot();
    storage.refused.add(1);
    expect(deleteAccount('a', { storage })).toEqual({ ok: false, reason: 'refused' });
    expect(storage.snapshot()).toEqual(before);
  });

  it('unlists a budget whose id no key walk can attribute, and leaves its keys', () => {
    const storage = fixture();
    expect(deleteAccount('a:b', { storage }).ok).toBe(true);
    expect(storage.loadAccounts().map((a) => a.id)).toEqual(['default', 'a', 'ab', 'a-b']);
    expect(storage.getItem('__kestavo_account__:a:b:kstv.txs')).toBe('[4]');
  });
});

describe('switchAccount', () => {
  it('writes a listed id as the active one; an unlisted id or a refused write changes nothing', () => {
    const storage = budgetsStorage([account('default', 'Moje konto'), account('w1', 'Wspólne')]);
    expect(switchAccount('gone', { storage })).toEqual({ ok: false, reason: 'missing' });
    storage.refused.add(1);
    expect(switchAccount('w1', { storage })).toEqual({ ok: false, reason: 'refused' });
    expect(storage.getItem(ACTIVE_ACCOUNT_KEY)).toBe('default');
    expect(switchAccount('w1', { storage })).toEqual({ ok: true, value: undefined });
    expect(storage.getItem(ACTIVE_ACCOUNT_KEY)).toBe('w1');
  });
});
