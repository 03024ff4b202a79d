// What the goals page shows and accepts: the goal form, search, days left, tiles and statistics.
import { displayText } from '../foundation/plainValues';
import { formatMoney } from '../foundation/amounts';
import { normalizeDate, toIsoDate } from '../foundation/dates';
import { polishLower } from '../foundation/polishText';
import { goalFigure, goalIdKey, goalProgress, progressOf, type Goal } from './goal';
import { readGoalAmountText } from './goalEntry';

export const NAME_MISSING_MESSAGE = 'Podaj nazwę celu.';
export const TARGET_INVALID_MESSAGE = 'Podaj poprawną kwotę docelową.';
export const DEADLINE_MISSING_MESSAGE = 'Wybierz termin realizacji.';

export interface GoalFormFields {
  name: string;
  target: string;
  deadline: string;
  startDate: string;
  color: string;
}

export type GoalFormResult =
  | { ok: true; fields: Pick<Goal, 'name' | 'targetAmount' | 'deadline' | 'color'> & { startDate?: string } }
  | { ok: false; message: string };

/** Tests the add or edit fields in this order: name, target, deadline. */
export function readGoalForm(form: GoalFormFields): GoalFormResult {
  const name = form.name.trim();
  if (name === '') return { ok: false, message: NAME_MISSING_MESSAGE };
  const target = readGoalAmountText(form.target);
  if (target === null || !(target > 0)) return { ok: false, message: TARGET_INVALID_MESSAGE };
  if (form.deadline.trim() === '') return { ok: false, message: DEADLINE_MISSING_MESSAGE };
  const fields: Pick<Goal, 'name' | 'targetAmount' | 'deadline' | 'color'> & { startDate?: string } = {
    name,
    targetAmount: target,
    deadline: normalizeDate(form.deadline),
    color: form.color,
  };
  const start = normalizeDate(form.startDate);
  if (start !== '') fields.startDate = start;
  return { ok: true, fields };
}

/** A new goal from valid fields, with nothing saved yet. */
export function newGoal(fields: Extract<GoalFormResult, { ok: true }>['fields'], now: number, today: string): Goal {
  const goal: Goal = {
    id: now,
    name: fields.name,
    targetAmount: fields.targetAmount,
    currentAmount: 0,
    deadline: fields.deadline,
    createdAt: today,
    color: fields.color,
  };
  if (fields.startDate !== undefined) goal.startDate = fields.startDate;
  return goal;
}

/** An edited goal keeps its id, creation day and saved amount; a cleared start date goes. */
export function editedGoal(goal: Goal, fields: Extract<GoalFormResult, { ok: true }>['fields']): Goal {
  const next: Goal = { ...goal, name: fields.name, targetAmount: fields.targetAmount, deadline: fields.deadline, color: fields.color };
  if (fields.startDate !== undefined) next.startDate = fields.startDate;
  else delete next.startDate;
  return next;
}

/** The add form's first deadline: a month from today, a day past the month's end running over. */
export function defaultDeadline(now: Date): string {
  return toIsoDate(new Date(now.getFullYear(), now.getMonth() + 1, now.getDate()));
}

/** Goals whose name or dates contain the query (Polish letter case ignored), in list order. */
export function searchGoals(goals: readonly Goal[], query: string): Goal[] {
  const needle = polishLower(query.trim());
  if (needle === '') return [...goals];
  return goals.filter((g) => {
    const text = `${displayText(g.name)} ${displayText(g.deadline)} ${displayText(g.startDate)} ${displayText(g.createdAt)}`;
    return polishLower(text).includes(needle);
  });
}

const DAY_MS = 86_400_000;

/** Whole days from now to the start of the deadline's day in UTC, rounded up; negative once past. */
export function daysLeft(deadline: string, now: number): number {
  const at = Date.parse(`${normalizeDate(deadline)}T00:00:00Z`);
  if (Number.isNaN(at)) return 0;
  const days = Math.ceil((at - now) / DAY_MS);
  return days === 0 ? 0 : days;
}

/** A goal tile's money: two decimals with a decimal comma. */
export function tileMoney(value: unknown): string {
  return formatMoney(goalFigure(value)).replace('.', ',');
}

export function progressText(goal: Pick<Goal, 'currentAmount' | 'targetAmount'>): string {
  return `${Math.round(goalProgress(goal))}%`;
}

export interface GoalStatistics {
  count: number;
  reached: number;
  target: number;
  saved: number;
  remaining: number;
}

/** The figures over the chosen goals (all of them, or the one chosen). */
export function goalStatistics(goals: readonly Goal[]): GoalStatistics {
  let target = 0;
  let saved = 0;
  let remaining = 0;
  let reached = 0;
  for (const g of goals) {
    const t = goalFigure(g.targetAmount);
    const s = goalFigure(g.currentAmount);
    target += t;
    saved += s;
    remaining += Math.max(0, t - s);
    if (progressOf(s, t) >= 100) reached += 1;
  }
  return { count: goals.length, reached, target, saved, remaining };
}

export type StatisticsChoice = 'all' | number;

/** The goals the statistics cover; a chosen goal that is gone falls back to all. */
export function chosenGoals(goals: readonly Goal[], choice: StatisticsChoice): { choice: StatisticsChoice; goals: Goal[] } {
  if (choice === 'all') return { choice, goals: [...goals] };
  const key = goalIdKey(choice);
  const goal = goals.find((g) => goalIdKey(g.id) === key);
  return goal ? { choice, goals: [goal] } : { choice: 'all', goals: [...goals] };
}

/** "Twoje cele" count: the shown goals, and all of them when the search narrows the list. */
export function goalCountText(shown: number, all: number): string {
  return shown === all ? String(shown) : `${shown} / ${all}`;
}
