// The history entry that pays into a goal (an expense) or takes money out of it (an income).
import { isIsoDateText, normalizeDate } from '../foundation/dates';
import type { Entry } from '../foundation/records';
import type { Goal } from './goal';

export const WITHDRAWAL_SUFFIX = ' (wypłata)';
/** The name in a funding entry's description when the goal cannot be read. */
export const UNKNOWN_GOAL_NAME = 'Oszczędności';
/** The description of a contribution from the entry form whose goal is gone. */
export const UNKNOWN_GOAL_DESCRIPTION = 'Cel oszczędnościowy';
export const INVALID_AMOUNT_MESSAGE = 'Podaj poprawną kwotę.';

// A plain decimal number; what the platform's number reading accepts beyond that (hexadecimal,
// "Infinity") is no amount.
const DECIMAL_NUMBER = /^\s*[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?\s*$/;

/**
 * An amount typed on the goals page: the first "," stands for the decimal point, the rest must be
 * one number ("12,5" is 12.5, "1,5,5" is nothing). Null when it is not a finite number; an empty
 * text reads as 0.
 */
export function readGoalAmountText(text: string): number | null {
  const replaced = text.replace(',', '.');
  if (replaced.trim() === '') return 0;
  if (!DECIMAL_NUMBER.test(replaced)) return null;
  const value = Number(replaced);
  return Number.isFinite(value) ? value : null;
}

/** The "Zasil cel" amount: a finite number other than 0, else null. */
export function readFundingAmount(text: string): number | null {
  const value = readGoalAmountText(text);
  return value === null || value === 0 ? null : value;
}

/** A goal's name as its entries quote it, or null when the goal has none that can be read. */
function readableName(goal: Pick<Goal, 'name'> | undefined): string | null {
  if (!goal) return null;
  const name: unknown = goal.name;
  if (typeof name === 'string') return name === '' ? null : name;
  if (typeof name === 'number') return String(name);
  return null;
}

/** "Cel: " and the goal's name, for funding from the goals page. */
export function fundingDescription(goal: Pick<Goal, 'name'> | undefined, withdrawal: boolean): string {
  const base = `Cel: ${readableName(goal) ?? UNKNOWN_GOAL_NAME}`;
  return withdrawal ? base + WITHDRAWAL_SUFFIX : base;
}

/** The entry form's description as typed, else "Cel: " and the goal's name. */
export function contributionDescription(
  typed: string,
  goal: Pick<Goal, 'name'> | undefined,
  withdrawal: boolean,
): string {
  const name = readableName(goal);
  const base = typed.trim() !== '' ? typed : name !== null ? `Cel: ${name}` : UNKNOWN_GOAL_DESCRIPTION;
  return withdrawal ? base + WITHDRAWAL_SUFFIX : base;
}

/** Money paid in before a goal starts is booked on its start day. */
export function goalEntryDate(date: string, goal: Pick<Goal, 'startDate'> | undefined, today: string): string {
  const start = goal?.startDate === undefined ? '' : normalizeDate(goal.startDate);
  return isIsoDateText(start) && start >= today ? start : date;
}

export interface GoalEntryFields {
  id: number;
  goalId: number;
  /** Positive: a contribution; negative: a withdrawal of its absolute value. */
  signedValue: number;
  desc: string;
  date: string;
  today: string;
}

/** A goal entry carries exactly these fields: no tags, no net amount. */
export function buildGoalEntry(fields: GoalEntryFields): Entry {
  return {
    id: fields.id,
    amount: Math.abs(fields.signedValue),
    desc: fields.desc,
    date: fields.date,
    addedDate: fields.today,
    type: fields.signedValue < 0 ? 'income' : 'expense',
    linkedGoalId: fields.goalId,
  };
}
