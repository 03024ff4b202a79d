// The savings goal of a budget, its stored keys and named colours, and how far a goal has come.
import { displayText } from '../foundation/plainValues';
import { normalizeDate } from '../foundation/dates';
import { readStoredNumber } from '../foundation/storedNumber';
import { recordsOnly } from '../foundation/storedList';

export interface Goal {
  /** Creation time in milliseconds. */
  id: number;
  name: string;
  /** Złoty, greater than 0 when made here; restored files may carry anything. */
  targetAmount: number;
  /** Floored sum of the goal's entries; never below 0. */
  currentAmount: number;
  /** YYYY-MM-DD. */
  deadline: string;
  startDate?: string;
  /** Local YYYY-MM-DD of the day the goal was made. */
  createdAt: string;
  /** "#" and six hexadecimal digits. */
  color: string;
}

export interface NamedColor {
  name: string;
  value: string;
}

export const GOAL_COLORS: readonly NamedColor[] = [
  { name: 'Fioletowy', value: '#8B5CF6' },
  { name: 'Niebieski', value: '#3B82F6' },
  { name: 'Zielony', value: '#10B981' },
  { name: 'Żółty', value: '#F59E0B' },
  { name: 'Czerwony', value: '#EF4444' },
  { name: 'Różowy', value: '#EC4899' },
  { name: 'Pomarańczowy', value: '#F97316' },
  { name: 'Turkusowy', value: '#14B8A6' },
];

export const DEFAULT_GOAL_COLOR = GOAL_COLORS[0].value;

/** The goal records of a stored array, as the ledger keeps them (fields untouched). */
export function parseStoredGoals(items: readonly unknown[] | undefined): Goal[] {
  return items ? recordsOnly<Goal>(items) : [];
}

/**
 * The list itself when `change` keeps every element, else a copy with the changed ones. A list
 * that comes back as itself is known to need no write-back, and thousands of goals are not
 * copied each time the page opens.
 */
export function mapKeepingSame<T>(items: readonly T[], change: (item: T) => T): T[] {
  let next: T[] | null = null;
  for (let i = 0; i < items.length; i++) {
    const item = items[i];
    const changed = change(item);
    if (next === null && changed !== item) next = items.slice(0, i);
    next?.push(changed);
  }
  return next ?? (items as T[]);
}

/** The goals as the goals page holds them: each deadline brought to YYYY-MM-DD. */
export function withNormalizedDeadlines(goals: readonly Goal[]): Goal[] {
  return mapKeepingSame(goals, (g) => {
    const deadline = normalizeDate(g.deadline);
    return deadline === g.deadline ? g : { ...g, deadline };
  });
}

/** A stored figure of a goal as a number; a figure that is no finite number counts as 0. */
export function goalFigure(value: unknown): number {
  const n = readStoredNumber(value);
  return Number.isFinite(n) ? n : 0;
}

/** The share of the target saved, in percent, at most 100; 0 when the target is no positive number. */
export function goalProgress(goal: Pick<Goal, 'currentAmount' | 'targetAmount'>): number {
  return progressOf(goalFigure(goal.currentAmount), goalFigure(goal.targetAmount));
}

/** `goalProgress` of figures already read. */
export function progressOf(saved: number, target: number): number {
  if (target <= 0) return 0;
  return Math.min(100, Math.max(0, (saved / target) * 100));
}

export function isGoalReached(goal: Pick<Goal, 'currentAmount' | 'targetAmount'>): boolean {
  return goalProgress(goal) >= 100;
}

/** Goal ids compare as text: imported entries may carry the id of their goal as text. */
export function goalIdKey(id: unknown): string | null {
  if (id === undefined || id === null || id === '') return null;
  return displayText(id) || null;
}
