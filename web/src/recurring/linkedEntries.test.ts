import { describe, expect, it } from 'vitest';
import type { Entry } from '../foundation/records';
import { addBookedEntry, removeLinkedEntries, updateLinkedEntries } from './linkedEntries';

const other: Entry = { id: 1, amount: 5, desc: 'Kawa', date: '2026-05-02', type: 'expense', tags: ['Jedzenie'] };
const oldest = { id: 2, amount: 100, desc: 'Stara', date: '2024-01-10', addedDate: '2024-01-10', type: 'expense', linkedRecurringExpenseId: 9, tag: 'Dom' } as Entry;
const recent: Entry = { id: 3.5, amount: 100, desc: 'Stara', date: '2026-05-10', addedDate: '2026-05-10', type: 'expense', linkedRecurringExpenseId: 9, tags: ['Dom'] };
const entries = [recent, other, oldest];

describe('the recurring page\'s callbacks', () => {
  it('puts a booked entry at the head', () => {
    expect(addBookedEntry([other], recent)).toEqual([recent, other]);
  });

  it('rewrites every entry of the item, the oldest included, and leaves dates and other entries alone', () => {
    const next = updateLinkedEntries(entries, 9, { name: 'Najem', amount: 120, type: 'income', tag: 'Mieszkanie' });
    expect(next).toEqual([
      { ...recent, desc: 'Najem', amount: 120, type: 'income', tags: ['Mieszkanie'] },
      other,
      { id: 2, amount: 120, desc: 'Najem', date: '2024-01-10', addedDate: '2024-01-10', type: 'income', linkedRecurringExpenseId: 9, tags: ['Mieszkanie'] },
    ]);
    expect(next[1]).toBe(other);
  });

  it('leaves the entries of an item without a tag without tags', () => {
    const next = updateLinkedEntries(entries, 9, { name: 'Najem', amount: 100, type: 'expense' });
    expect(next[0]).not.toHaveProperty('tags');
    expect(next[2]).not.toHaveProperty('tag');
    expect(next[2]).not.toHaveProperty('tags');
  });

  it('removes every entry of the item', () => {
    expect(removeLinkedEntries(entries, 9)).toEqual([other]);
    expect(removeLinkedEntries(entries, 8)).toBe(entries);
  });
});
