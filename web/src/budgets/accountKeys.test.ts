import { describe, expect, it } from 'vitest';
import { accountOfKey, keysOfAccount } from './accountKeys';
import { TestBudgetStorage } from './testBudgetStorage';

describe('accountOfKey', () => {
  it.each([
    ['__kestavo_account__:default:kstv.txs', [], 'default'],
    ['__kestavo_account__:a-b_C9:desc_custom_presets', [], 'a-b_C9'],
    // the id ends at the first ":" after the prefix
    ['__kestavo_account__:a:b:kstv.txs', [], 'a'],
    // ... unless a listed budget's id holds a ":" and the key lies under its prefix
    ['__kestavo_account__:a:b:kstv.txs', ['a', 'a:b'], null],
    ['__kestavo_account__:a:kstv.txs', ['a', 'a:b'], 'a'],
    // ids outside [A-Za-z0-9_-] are attributed to no budget
    ['__kestavo_account__:ą b:kstv.txs', [], null],
    ['__kestavo_account__::kstv.txs', [], null],
    ['__kestavo_account__:abc', [], null],
    ['kstv.accounts', [], null],
    ['kstv.backup.store.20260301120000.manual.account-a', [], null],
  ])('%s (listed %j) → %s', (key, listed, expected) => {
    expect(accountOfKey(key, listed)).toBe(expected);
  });
});

describe('keysOfAccount', () => {
  it('walks every index and keeps the keys of exactly that id', () => {
    const storage = new TestBudgetStorage({
      '__kestavo_account__:a:kstv.txs': '1',
      '__kestavo_account__:ab:kstv.txs': '2',
      '__kestavo_account__:b:kstv.txs': '3',
      '__kestavo_account__:a:kstv.tags': '4',
    });
    expect(keysOfAccount(storage, 'a')).toEqual(['__kestavo_account__:a:kstv.txs', '__kestavo_account__:a:kstv.tags']);
    expect(keysOfAccount(storage, 'a:b')).toEqual([]);
  });
});
