// Paying the entry form's amount into a goal ("Dodaj do celu"), or out of it with a negative one.
import { evaluateAmountExpression } from '../foundation/amounts';
import type { Entry } from '../foundation/records';
import { amountRefusal } from '../ledger/entryFormRules';
import { INVALID_DATE_MESSAGE, isUsableDateText } from '../foundation/dates';
import { goalIdKey, type Goal } from './goal';
import { withGoalAmountFromEntries } from './goalAmounts';
import { buildGoalEntry, contributionDescription, goalEntryDate } from './goalEntry';

export interface ContributionInput {
  goalId: number;
  /** The form's single-amount text (also while its series mode is on). */
  amountText: string;
  desc: string;
  date: string;
  entries: readonly Entry[];
  goals: readonly Goal[];
  now: number;
  today: string;
  /**
   * Stores the ledger's entries, then `alongside`; when either is refused, both are put back
   * (the ledger store's saveEntriesWith). False when refused.
   */
  saveEntriesWith(entries: Entry[], alongside: () => boolean): boolean;
  /** Stores the goal list; false when refused. */
  saveGoals(goals: Goal[]): boolean;
}

export type ContributionResult =
  /** The amount or date cannot be booked; the picker stays open. */
  | { status: 'refused'; message: string }
  /** A write was refused (the storage notice is shown); nothing changed. */
  | { status: 'notStored' }
  | { status: 'done'; entries: Entry[]; goals: Goal[]; message: string };

export function contributionMessage(signedValue: number): string {
  return `Dodano ${signedValue.toFixed(2)} zł do celu.`;
}

/**
 * Books the contribution at the head of the ledger's entries and sets the goal's amount from its
 * entries (stepping the amount and flooring each step would drift from them). Both
 * lists are stored before anything is reported; when the goals are refused, the entries are put
 * back (and the room they took), so neither list shows a change that storage does not hold.
 */
export function addGoalContribution(input: ContributionInput): ContributionResult {
  const evaluation = evaluateAmountExpression(input.amountText);
  const refusal = amountRefusal(evaluation);
  if (refusal !== null || !evaluation.valid) return { status: 'refused', message: refusal ?? '' };
  if (!isUsableDateText(input.date)) return { status: 'refused', message: INVALID_DATE_MESSAGE };
  const value = evaluation.value;
  const key = goalIdKey(input.goalId);
  const goal = input.goals.find((g) => goalIdKey(g.id) === key);
  const entry = buildGoalEntry({
    id: input.now,
    goalId: input.goalId,
    signedValue: value,
    desc: contributionDescription(input.desc, goal, value < 0),
    date: goalEntryDate(input.date, goal, input.today),
    today: input.today,
  });
  const entries = [entry, ...input.entries];
  const goals = withGoalAmountFromEntries(input.goals, input.goalId, entries);
  if (!input.saveEntriesWith(entries, () => input.saveGoals(goals))) return { status: 'notStored' };
  return { status: 'done', entries, goals, message: contributionMessage(value) };
}
