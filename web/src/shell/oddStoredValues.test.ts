// Every reader of stored records meets whatever a field may hold once foreign or hand-edited data
// is stored: a list nested thousands of levels deep (turning it into text runs out of stack), an
// object whose "toString" is data (it cannot be turned into text at all), and plain odd values.
import { describe, expect, it } from 'vitest';
import {
  rebuildCategories,
  rebuildEntries,
  rebuildGoalColors,
  rebuildGoals,
  rebuildRecurringItems,
  rebuildTagColors,
  rebuildTaxEntries,
  FigureTally,
} from '../backup/importRebuild';
import { normalizeDate } from '../foundation/dates';
import { goalIdKey } from '../goals/goal';
import { normalizeGoalColors } from '../goals/goalColors';
import { daysLeft, searchGoals } from '../goals/goalsPageRules';
import { createHistoryFilter, descriptionText, sortHistoryEntries } from '../ledger/history';
import { parseStoredEntries, parseStoredTaxEntries } from '../ledger/ledgerStore';
import { categoryBalance, createCategoryMatcher } from '../ledger/legacyCategory';
import { normalizeDescriptionPresets } from '../ledger/quickDescriptions';
import { historyReportRows } from '../report/reportContent';
import { filterItems } from '../recurring/recurringPageRules';
import { bookingAmount, bookingDescription, textField } from '../recurring/recurringItem';
import { normalizeSavedTagColors, normalizeTagList, readTags, tagIcon } from '../tags/tagModel';
import type { Entry } from '../foundation/records';

const DEEP: unknown = JSON.parse('['.repeat(10_000) + ']'.repeat(10_000));
const NO_TEXT_FORM: unknown = JSON.parse('{"toString": 1, "valueOf": 1}');

const ODD: Array<[string, unknown]> = [
  ['a list nested 10,000 deep', DEEP],
  ['an object without a text form', NO_TEXT_FORM],
  ['a short list', [1, [2]]],
  ['an empty object', {}],
  ['null', null],
  ['a number', 5],
  ['true', true],
];

const TEXT_FIELDS = ['desc', 'date', 'addedDate', 'name', 'deadline', 'startDate', 'createdAt', 'color', 'nextDueDate', 'lastAddedDate', 'tag', 'value', 'category', 'type', 'linkedTransferId'];
const FIGURE_FIELDS = ['id', 'amount', 'netAmount', 'gross', 'rate', 'targetAmount', 'currentAmount', 'initialAmount', 'dayOfMonth', 'parentTxId', 'linkedTaxId', 'linkedGoalId', 'linkedRecurringExpenseId', 'linkedTxId'];

/** A record whose every field holds the odd value. */
function oddRecord(value: unknown): Record<string, unknown> {
  const record: Record<string, unknown> = {};
  for (const key of [...TEXT_FIELDS, ...FIGURE_FIELDS, 'tags']) record[key] = value;
  return record;
}

/** Whether what a reader gave back still carries the odd value somewhere (deep or without a text form). */
function carriesIt(result: unknown): boolean {
  const stack: Array<[unknown, number]> = [[result, 0]];
  while (stack.length > 0) {
    const [value, depth] = stack.pop()!;
    if (value === NO_TEXT_FORM || depth > 8) return true;
    if (typeof value === 'object' && value !== null) for (const v of Object.values(value)) stack.push([v, depth + 1]);
  }
  return false;
}

describe.each(ODD)('a stored field holding %s', (_label, value) => {
  const record = oddRecord(value);

  it('loads into the ledger flat: a description that is no text reads as empty', () => {
    const [entry] = parseStoredEntries([record]);
    const [tax] = parseStoredTaxEntries([record]);
    const entryFields = ['desc', 'date', 'addedDate', 'type', 'linkedTransferId', 'id', 'amount', 'netAmount', 'parentTxId', 'linkedTaxId', 'linkedGoalId', 'linkedRecurringExpenseId'];
    const taxFields = ['desc', 'date', 'addedDate', 'id', 'gross', 'rate', 'linkedTxId'];
    for (const [loaded, fields] of [
      [entry, entryFields],
      [tax, taxFields],
    ] as unknown as Array<[Record<string, unknown>, string[]]>) {
      expect(loaded.desc).toBe('');
      expect(carriesIt(Object.fromEntries(Object.entries(loaded).filter(([key]) => fields.includes(key))))).toBe(false);
    }
    expect(entry.tags).toBeUndefined();
  });

  it('is read by the history, the report and the older categories without failing', () => {
    const entries = parseStoredEntries([record, { id: 2, amount: 1, desc: 'Kawa', date: '2025-01-02', type: 'expense' }]);
    expect(descriptionText(entries[0])).toBe('');
    expect(descriptionText(record as Pick<Entry, 'desc'>)).toBe(typeof value === 'string' ? value : '');
    expect(sortHistoryEntries([...entries, record as unknown as Entry], 'addedDate')).toHaveLength(3);
    expect(sortHistoryEntries([...entries, record as unknown as Entry], 'desc')).toHaveLength(3);
    const filter = createHistoryFilter({ query: 'kawa', type: 'all', tagFilters: [] });
    expect([...entries, record as unknown as Entry].filter(filter).map((e) => e.id)).toEqual([2]);
    expect(() => historyReportRows([record as unknown as Entry])).not.toThrow();
    const category = { id: 1, name: value, initialAmount: value, expenses: [record] };
    expect(Number.isFinite(categoryBalance(category as never))).toBe(true);
    expect(() => createCategoryMatcher([category as never]).categoryOf(record as never)).not.toThrow();
  });

  it('is read by the tag, description and colour readers as a missing text', () => {
    expect(readTags(record)).toEqual([]);
    expect(readTags({ tag: value })).toEqual([]);
    expect(normalizeTagList([record, { name: value, color: value }], [])).toHaveLength(18 + (typeof value === 'number' || typeof value === 'boolean' ? 1 : 0));
    expect(tagIcon(value as string)).toBe('hash');
    expect(normalizeDescriptionPresets([record, { desc: value, lastAmount: value }])).toEqual([]);
    expect(carriesIt(normalizeSavedTagColors([record]))).toBe(false);
    expect(carriesIt(normalizeGoalColors([record]))).toBe(false);
  });

  it('is read by the goal and recurring readers without failing', () => {
    expect(searchGoals([record as never], 'x')).toEqual([]);
    expect(Number.isFinite(daysLeft(value as string, 0))).toBe(true);
    expect(normalizeDate(value)).toBe(typeof value === 'number' || value === true ? normalizeDate(String(value)) : '');
    expect(goalIdKey(value) === null || typeof goalIdKey(value) === 'string').toBe(true);
    expect(filterItems([record as never], 'x', 'all')).toEqual([]);
    expect(typeof textField(value)).toBe('string');
    expect(Number.isFinite(bookingAmount(value))).toBe(true);
    expect(bookingDescription(record)).toBe('');
  });

  it('is rebuilt by a restore or an import into flat records', () => {
    for (const mode of ['restore', 'import'] as const) {
      const tally = new FigureTally();
      const rebuilt = [
        rebuildEntries([record], mode, 0, tally),
        rebuildTaxEntries([record], mode, 0, tally),
        rebuildGoals([{ ...record, name: 'Cel', deadline: '2030-01-01' }], mode),
        rebuildCategories([{ ...record, name: 'Stara', expenses: [record] }], tally),
        rebuildRecurringItems([record], mode, '2025-01-01', tally),
        rebuildGoalColors([record]),
        rebuildTagColors([record]),
      ];
      for (const list of rebuilt) expect(carriesIt(list)).toBe(false);
    }
  });
});
