import { describe, expect, it } from 'vitest';
import { mapKeepingSame, withNormalizedDeadlines, type Goal } from './goal';

const goal = (id: number, deadline: unknown): Goal =>
  ({ id, name: `Cel ${id}`, targetAmount: 100, currentAmount: 0, deadline, createdAt: '2026-01-01', color: '#8B5CF6' }) as Goal;

describe('mapKeepingSame', () => {
  // Records changed: the ids given are copied with a new name.
  it.each([
    ['nothing changes: the list itself', [], true],
    ['the first changes', [1], false],
    ['the last changes', [3], false],
    ['two change', [1, 3], false],
  ])('%s', (_label, changed, same) => {
    const items = [goal(1, '2026-01-01'), goal(2, '2026-01-01'), goal(3, '2026-01-01')];
    const result = mapKeepingSame(items, (g) => (changed.includes(g.id) ? { ...g, name: 'Nowy' } : g));
    expect(result === items).toBe(same);
    expect(result.map((g) => g.name)).toEqual(items.map((g) => (changed.includes(g.id) ? 'Nowy' : g.name)));
    result.forEach((g, i) => expect(g === items[i]).toBe(!changed.includes(g.id)));
  });
});

describe('withNormalizedDeadlines', () => {
  it('copies only the goals whose deadline is in another form, and keeps a list that has none', () => {
    const goals = [goal(1, '2026-12-31'), goal(2, '31.12.2026'), goal(3, 20270101)];
    const result = withNormalizedDeadlines(goals);
    expect(result.map((g) => g.deadline)).toEqual(['2026-12-31', '2026-12-31', '20270101']);
    expect(result[0]).toBe(goals[0]);
    expect(goals.map((g) => g.deadline)).toEqual(['2026-12-31', '31.12.2026', 20270101]);
    const normal = [goals[0], result[1]];
    expect(withNormalizedDeadlines(normal)).toBe(normal);
  });
});
