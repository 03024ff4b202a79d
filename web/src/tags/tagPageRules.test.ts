import { describe, expect, it } from 'vitest';
import { DEFAULT_TAGS } from './tagModel';
import {
  addSavedColor,
  addTag,
  canAddTag,
  canRenameTag,
  computeTagStats,
  deleteSavedColorQuestion,
  moveUserTag,
  removeSavedColor,
  sortTagStats,
  tagFigureTexts,
  transactionCountLabel,
} from './tagPageRules';
import { type Entry, type Tag } from '../foundation/records';

const user = (...names: string[]): Tag[] => [...DEFAULT_TAGS, ...names.map((name) => ({ name, color: '#df4949' }))];

describe('tag names', () => {
  it.each([
    ['dom', false],
    [' Dom ', false],
    ['   ', false],
    ['Zdrowie', false],
    ['ZDROWIE', false],
    ['Kawa', true],
  ])('adding %j is allowed: %s', (name, allowed) => {
    expect(canAddTag(user(), name)).toBe(allowed);
  });

  it('adds a trimmed tag at the end', () => {
    expect(addTag(user(), ' Kawa ', '#123456')?.at(-1)).toEqual({ name: 'Kawa', color: '#123456' });
    expect(addTag(user(), 'dom', '#123456')).toBeNull();
  });

  it.each([
    ['kawa', true],
    ['Kawa', true],
    ['Dom', false],
    ['Herbata', false],
    ['Zdrowie', false],
    ['', false],
  ])('renaming Kawa to %j is allowed: %s', (name, allowed) => {
    expect(canRenameTag(user('Kawa', 'Herbata'), 'Kawa', name)).toBe(allowed);
  });
});

describe('moveUserTag', () => {
  it('swaps user tags among themselves and keeps the built-ins in place', () => {
    const moved = moveUserTag(user('A', 'B', 'C'), 'B', -1);
    expect(moved?.slice(18).map((t) => t.name)).toEqual(['B', 'A', 'C']);
    expect(moved?.slice(0, 18)).toEqual(DEFAULT_TAGS);
    expect(moveUserTag(user('A', 'B'), 'A', -1)).toBeNull();
    expect(moveUserTag(user('A', 'B'), 'B', 1)).toBeNull();
    expect(moveUserTag(user('A'), 'Dom', 1)).toBeNull();
  });
});

describe('tag figures', () => {
  const entries: Entry[] = [
    { id: 1, amount: 1000, netAmount: 770, type: 'income', date: '2025-01-01', tags: ['kawa'] },
    { id: 2, amount: 100, type: 'expense', date: '2025-05-01', tags: ['Kawa', 'Dom'] },
    { id: 3, amount: 5, type: 'expense', date: '2025-05-01', parentTxId: 2, tags: ['Dom'] },
  ];

  it('count every stored entry, related ones on their own', () => {
    const stats = computeTagStats(user('Kawa'), entries);
    const kawa = stats.find((s) => s.tag.name === 'Kawa');
    expect(kawa).toMatchObject({ count: 2, income: 770, expenses: 100 });
    expect(stats[0]).toMatchObject({ count: 2, income: 0, expenses: 105 });
    expect([0, 1, 2].map(transactionCountLabel)).toEqual(['0 transakcji', '1 transakcja', '2 transakcji']);
  });

  it.each([
    ['an income and an expense', { income: 770, expenses: 100 }, ['+770.00 zł', '-100.00 zł', '+670.00 zł', true]],
    ['nothing tagged', { income: 0, expenses: 0 }, ['+0.00 zł', '-0.00 zł', '+0.00 zł', true]],
    ['an income alone', { income: 12.5, expenses: 0 }, ['+12.50 zł', '-0.00 zł', '+12.50 zł', true]],
    ['expenses alone', { income: 0, expenses: 30 }, ['+0.00 zł', '-30.00 zł', '-30.00 zł', false]],
    ['expenses that round to zero', { income: 0, expenses: 0.004 }, ['+0.00 zł', '-0.00 zł', '+0.00 zł', true]],
    ['8-digit sums', { income: 99999999.99, expenses: 88888888.88 }, ['+99999999.99 zł', '-88888888.88 zł', '+11111111.11 zł', true]],
  ])('show %s with the minus always before the expenses', (_label, stat, [income, expenses, balance, nonNegative]) => {
    expect(tagFigureTexts(stat)).toEqual({ income, expenses, balance, balanceNonNegative: nonNegative });
  });

  it('sort by count, income, expenses (ties by name) or user order', () => {
    const stats = computeTagStats(user('Kawa', 'Ala'), entries);
    expect(sortTagStats(stats, 'transactions').slice(0, 3).map((s) => s.tag.name)).toEqual(['Dom', 'Kawa', 'Ala']);
    expect(sortTagStats(stats, 'income')[0].tag.name).toBe('Kawa');
    expect(sortTagStats(stats, 'expenses')[0].tag.name).toBe('Dom');
    expect(sortTagStats(stats, 'user').slice(0, 3).map((s) => s.tag.name)).toEqual(['Kawa', 'Ala', 'Dom']);
  });
});

describe('saved colours', () => {
  it('keep one copy of a value, newest first, and remove every copy', () => {
    const once = addSavedColor([], '#aabbcc');
    expect(addSavedColor(once, '#AABBCC')).toEqual(once);
    expect(addSavedColor(once, '#000000').map((c) => c.value)).toEqual(['#000000', '#aabbcc']);
    expect(removeSavedColor([...once, { name: 'x', value: '#AABBCC' }], '#aabbcc')).toEqual([]);
    expect(deleteSavedColorQuestion(once[0])).toBe('Czy na pewno chcesz usunąć zapisany kolor \u201EWłasny kolor\u201D?');
  });
});
