import { describe, expect, it } from 'vitest';
import type { Goal } from './goal';
import { goalProgress } from './goal';
import { normalizeGoalColors, normalizeHexColor } from './goalColors';
import {
  chosenGoals,
  daysLeft,
  defaultDeadline,
  editedGoal,
  goalStatistics,
  progressText,
  readGoalForm,
  searchGoals,
  tileMoney,
} from './goalsPageRules';

const goal = (id: number, fields: Partial<Goal> = {}): Goal => ({
  id,
  name: `Cel ${id}`,
  targetAmount: 1000,
  currentAmount: 0,
  deadline: '2026-12-31',
  createdAt: '2026-01-01',
  color: '#8B5CF6',
  ...fields,
});

describe('the goal form', () => {
  const form = { name: 'Wakacje', target: '1000', deadline: '2026-08-01', startDate: '', color: '#10B981' };

  it.each([
    [{ name: '  ' }, 'Podaj nazwę celu.'],
    [{ name: '', target: 'abc', deadline: '' }, 'Podaj nazwę celu.'],
    [{ target: '0' }, 'Podaj poprawną kwotę docelową.'],
    [{ target: '-5' }, 'Podaj poprawną kwotę docelową.'],
    [{ target: 'abc' }, 'Podaj poprawną kwotę docelową.'],
    [{ target: '' }, 'Podaj poprawną kwotę docelową.'],
    [{ target: 'abc', deadline: '' }, 'Podaj poprawną kwotę docelową.'],
    [{ deadline: '' }, 'Wybierz termin realizacji.'],
  ])('refuses %j with %j', (change, message) => {
    expect(readGoalForm({ ...form, ...change })).toEqual({ ok: false, message });
  });

  it('reads a target with a decimal comma, trims the name and leaves out an empty start', () => {
    expect(readGoalForm({ ...form, name: ' Wakacje ', target: '12,50' })).toEqual({
      ok: true,
      fields: { name: 'Wakacje', targetAmount: 12.5, deadline: '2026-08-01', color: '#10B981' },
    });
    const withStart = readGoalForm({ ...form, startDate: '2026-03-01' });
    expect(withStart.ok && withStart.fields.startDate).toBe('2026-03-01');
  });

  it('an edit keeps the saved amount, id and creation day, and drops a cleared start date', () => {
    const before = goal(5, { currentAmount: 123.5, startDate: '2026-02-01' });
    const read = readGoalForm({ ...form, name: 'Dom', target: '5000' });
    if (!read.ok) throw new Error('form refused');
    const after = editedGoal(before, read.fields);
    expect(after).toEqual({ ...before, name: 'Dom', targetAmount: 5000, deadline: '2026-08-01', color: '#10B981', startDate: undefined });
    expect('startDate' in after).toBe(false);
  });
});

describe('dates of the goals page', () => {
  it.each([
    [new Date(2026, 0, 31, 12), '2026-03-03'],
    [new Date(2024, 0, 31, 12), '2024-03-02'],
    [new Date(2026, 11, 15, 9), '2027-01-15'],
  ])('on %s the first deadline is %s', (now, expected) => {
    expect(defaultDeadline(now)).toBe(expected);
  });

  it.each([
    ['winter (UTC+1)', new Date(2026, 0, 15, 12)],
    ['summer (UTC+2)', new Date(2026, 6, 15, 12)],
  ])('at noon in %s tomorrow is 1 day away, today 0 and yesterday -1', (_, now) => {
    const day = (offset: number) => {
      const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() + offset);
      return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    };
    expect([1, 0, -1].map((offset) => daysLeft(day(offset), now.getTime()))).toEqual([1, 0, -1]);
  });
});

describe('goal search', () => {
  const goals = [
    goal(1, { name: 'Wakacje w Łebie', deadline: '2026-06-30' }),
    goal(2, { name: 'Auto', deadline: '2027-01-01', startDate: '2026-06-01' }),
    goal(3, { name: 'Dom', deadline: '2028-01-01', createdAt: '2026-06-15' }),
    goal(4, { name: 'Rower', deadline: '2026-07-01' }),
  ];
  it.each([
    ['2026-06', [1, 2, 3]],
    ['  ŁEBIE ', [1]],
    ['', [1, 2, 3, 4]],
    ['nic', []],
  ])('%j finds %j', (query, ids) => {
    expect(searchGoals(goals, query).map((g) => g.id)).toEqual(ids);
  });
});

describe('tiles and statistics', () => {
  it('a goal with 123.5 of 1000 shows 123,50 zł, 12% and 1000,00 zł', () => {
    const g = goal(1, { currentAmount: 123.5 });
    expect([tileMoney(g.currentAmount), progressText(g), tileMoney(g.targetAmount)]).toEqual(['123,50 zł', '12%', '1000,00 zł']);
  });

  it.each([
    [{ currentAmount: 1500 }, 100],
    [{ currentAmount: 250 }, 25],
    [{ targetAmount: 0, currentAmount: 5 }, 0],
    [{ targetAmount: 'x' as unknown as number, currentAmount: 5 }, 0],
    [{ targetAmount: '200' as unknown as number, currentAmount: 50 }, 25],
  ])('progress of %j is %d', (fields, expected) => {
    expect(goalProgress(goal(1, fields))).toBe(expected);
  });

  it('sums over all goals, or only the chosen one, and falls back to all once it is gone', () => {
    const goals = [goal(1, { currentAmount: 1500 }), goal(2, { currentAmount: 200, targetAmount: 500 })];
    expect(goalStatistics(goals)).toEqual({ count: 2, reached: 1, target: 1500, saved: 1700, remaining: 300 });
    const one = chosenGoals(goals, 1);
    expect(goalStatistics(one.goals)).toEqual({ count: 1, reached: 1, target: 1000, saved: 1500, remaining: 0 });
    expect(chosenGoals([goals[1]], 1).choice).toBe('all');
  });
});

describe('goal colours', () => {
  it.each([
    ['', '#000000'],
    ['#ABC', '#aabbcc'],
    ['  12ab34 ', '#12ab34'],
    ['#12AB34FF', '#12ab34'],
    ['#12zz34', '#000000'],
    ['red', '#000000'],
  ])('%j becomes %j', (text, expected) => {
    expect(normalizeHexColor(text)).toBe(expected);
  });

  it('keeps any non-empty value in its case, names unnamed ones and drops the rest', () => {
    expect(
      normalizeGoalColors([
        { name: 'Mój', value: ' #ABCDEF ' },
        { value: 'red' },
        { name: 'Pusty', value: '  ' },
        'x',
        null,
      ]),
    ).toEqual([
      { name: 'Mój', value: '#ABCDEF' },
      { name: 'Własny kolor', value: 'red' },
    ]);
  });
});
