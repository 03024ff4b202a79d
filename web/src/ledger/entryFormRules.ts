// Building the entries the entry form adds: one entry from an amount expression, or a +/- series.
import { evaluateAmountExpression, type AmountEvaluation } from '../foundation/amounts';
import { INVALID_DATE_MESSAGE, isUsableDateText } from '../foundation/dates';
import { buildSeriesEntries, FORM_SERIES_ITEM_MESSAGE, parseSignedSeries, seriesName } from './series';
import { type Entry, type EntryType } from '../foundation/records';

export const DIVISION_BY_ZERO_MESSAGE = 'Nie można dzielić przez zero.';
export const EMPTY_AMOUNT_MESSAGE = 'Podaj poprawną kwotę.';
export const INVALID_EXPRESSION_MESSAGE = 'Podaj poprawne działanie.';
export const ZERO_AMOUNT_MESSAGE = 'Kwota nie może wynosić 0.';

export type BuildResult<T> = { ok: true; value: T } | { ok: false; message: string };

/** The refusal for an amount the form cannot add, or null when it is usable. */
export function amountRefusal(evaluation: AmountEvaluation): string | null {
  if (!evaluation.valid) {
    if (evaluation.reason === 'divisionByZero') return DIVISION_BY_ZERO_MESSAGE;
    if (evaluation.reason === 'empty') return EMPTY_AMOUNT_MESSAGE;
    return INVALID_EXPRESSION_MESSAGE;
  }
  return evaluation.value === 0 ? ZERO_AMOUNT_MESSAGE : null;
}

export interface NewEntryFields {
  desc: string;
  date: string;
  tags: readonly string[];
  /** Clock time in milliseconds. */
  now: number;
  /** Today's local date, YYYY-MM-DD. */
  today: string;
}

/**
 * One entry from the amount text. The value is kept exactly as evaluated, even negative (the
 * ledger's normalisation turns it into a positive expense); the description is kept as typed.
 */
export function buildSingleEntry(
  input: NewEntryFields & { amountText: string; type: EntryType },
): BuildResult<Entry> {
  const evaluation = evaluateAmountExpression(input.amountText);
  const refusal = amountRefusal(evaluation);
  if (refusal !== null || !evaluation.valid) return { ok: false, message: refusal ?? EMPTY_AMOUNT_MESSAGE };
  if (!isUsableDateText(input.date)) return { ok: false, message: INVALID_DATE_MESSAGE };
  const entry: Entry = {
    id: input.now,
    amount: evaluation.value,
    desc: input.desc,
    date: input.date,
    addedDate: input.today,
    type: input.type,
  };
  if (input.tags.length > 0) entry.tags = [...input.tags];
  return { ok: true, value: entry };
}

/** A series parent followed by its related entries, ready to go to the head of the ledger. */
export function buildSeriesFromForm(
  input: NewEntryFields & { seriesText: string; entries: readonly Entry[] },
): BuildResult<Entry[]> {
  const parsed = parseSignedSeries(input.seriesText, FORM_SERIES_ITEM_MESSAGE);
  if (!parsed.ok) return parsed;
  if (!isUsableDateText(input.date)) return { ok: false, message: INVALID_DATE_MESSAGE };
  return {
    ok: true,
    value: buildSeriesEntries({
      items: parsed.items,
      name: seriesName(input.desc, input.entries),
      date: input.date,
      today: input.today,
      tags: input.tags,
      now: input.now,
      entries: input.entries,
    }),
  };
}

/** New entries go to the head of the ledger. */
export function prependEntries(entries: readonly Entry[], added: readonly Entry[]): Entry[] {
  return [...added, ...entries];
}
