import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { emitAppEvent } from '../foundation/events';
import { TestStorage } from '../foundation/testStorage';
import type { Goal } from './goal';
import { createGoalsList } from './goalsStore';
import { useGoalList } from './useGoalList';

const goal = (id: number, name: string): Goal => ({
  id,
  name,
  targetAmount: 100,
  currentAmount: 0,
  deadline: '2026-12-31',
  createdAt: '2026-01-01',
  color: '#8B5CF6',
});

let off: () => void = () => {};
afterEach(() => off());

describe('useGoalList on goals_sync', () => {
  it('keeps the list it holds while the stored goals stay the same, and takes a changed list', () => {
    const storage = new TestStorage({ 'kstv.goals': JSON.stringify([goal(1, 'Rower'), goal(2, 'Dom')]) });
    const { result } = renderHook(() => useGoalList({ storage }));
    off = result.current.listenForGoalsSync();
    const held = result.current.goals;

    // The goals page opens: it reads the same text and announces it.
    createGoalsList(storage).load();
    act(() => emitAppEvent('goals_sync'));
    expect(result.current.goals).toBe(held);

    // The same goals written in another layout are still the same goals.
    storage.setItem('kstv.goals', JSON.stringify([goal(1, 'Rower'), goal(2, 'Dom')], null, 1));
    act(() => emitAppEvent('goals_sync'));
    expect(result.current.goals).toBe(held);

    storage.setItem('kstv.goals', JSON.stringify([goal(1, 'Rower')]));
    act(() => emitAppEvent('goals_sync'));
    expect(result.current.goals.map((g) => g.name)).toEqual(['Rower']);
  });
});
