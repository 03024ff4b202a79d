// The annual summary's state, held by the application: the ledger grouped by year, the chosen
// year and the window of year buttons.
import { useCallback, useMemo, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import type { Cleanup } from '../foundation/effects';
import type { Entry, TaxEntry } from '../foundation/records';
import { foldRelatedEntries } from '../ledger/entry';
import { indexEntriesById } from '../taxes/taxViewRules';
import { listChange } from '../foundation/listChange';
import { retallyYears, settleYearSelection, tallyYears, yearOfDate, yearsOfTallies, type YearTally } from './annualSummaryRules';

/** The ledger sorted by year once per change, so showing or stepping a year costs only that year. */
export interface AnnualData {
  /** Folded entries by year: a related entry counts in its parent's year. */
  foldedByYear: ReadonlyMap<number, Entry[]>;
  /** Tax entries by year, in stored order. */
  taxByYear: ReadonlyMap<number, TaxEntry[]>;
  entriesById: ReadonlyMap<number, Entry>;
}

function groupByYear<T extends { date: string }>(list: readonly T[]): Map<number, T[]> {
  const byYear = new Map<number, T[]>();
  for (const item of list) {
    const year = yearOfDate(item.date);
    if (year === null) continue;
    const group = byYear.get(year);
    if (group) group.push(item);
    else byYear.set(year, [item]);
  }
  return byYear;
}

/** The folded view of the entries, read only when a year is grouped. */
export interface FoldedSource {
  readonly folded: readonly Entry[];
}

export function useAnnualData(
  entries: readonly Entry[],
  taxEntries: readonly TaxEntry[],
  foldedEntries?: FoldedSource,
): AnnualData {
  return useMemo(() => lazyAnnualData(entries, taxEntries, foldedEntries), [entries, taxEntries, foldedEntries]);
}

// Grouped when first read (the annual views), not on every change of the ledger.
function lazyAnnualData(
  entries: readonly Entry[],
  taxEntries: readonly TaxEntry[],
  foldedEntries?: FoldedSource,
): AnnualData {
  let foldedByYear: Map<number, Entry[]> | undefined;
  let taxByYear: Map<number, TaxEntry[]> | undefined;
  let entriesById: ReadonlyMap<number, Entry> | undefined;
  return {
    get foldedByYear() {
      return (foldedByYear ??= groupByYear(foldedEntries?.folded ?? foldRelatedEntries(entries)));
    },
    get taxByYear() {
      return (taxByYear ??= groupByYear(taxEntries));
    },
    get entriesById() {
      return (entriesById ??= indexEntriesById(entries));
    },
  };
}

/** Above this many changed records the years are counted anew rather than compared. */
const CHANGE_LIMIT = 256;

/** The years of a list, counted again only for the records a change touched. */
function useYearTally(list: readonly Pick<Entry, 'date'>[]): YearTally {
  const last = useRef<{ list: readonly Pick<Entry, 'date'>[]; tally: YearTally } | undefined>(undefined);
  const tally = useMemo(() => {
    const previous = last.current;
    const change = previous ? listChange(previous.list, list, CHANGE_LIMIT) : null;
    return previous && change ? retallyYears(previous.tally, change) : tallyYears(list);
  }, [list]);
  last.current = { list, tally };
  return tally;
}

export interface AnnualSummaryState {
  /** Years with data, newest first (also offered by the PDF report's year picker). */
  years: number[];
  selectedYear: number;
  /** Chooses a year and centres the window of year buttons on it in the same pass. */
  selectYear: (update: (current: number) => number) => void;
  /** Sets the year as it stands; the start-up step settles it afterwards. */
  setSelectedYear: Dispatch<SetStateAction<number>>;
  windowStart: number;
  setWindowStart: Dispatch<SetStateAction<number>>;
  data: AnnualData;
}

/**
 * The chosen year and the window of year buttons, held by the application component so they
 * survive switching views. The hook declares no effects: `settleSummaryYear` is the start-up
 * order's step for it.
 */
export function useAnnualSummaryState(
  entries: readonly Entry[],
  taxEntries: readonly TaxEntry[],
  /** The folded view of `entries` when the caller already holds one. */
  foldedEntries?: FoldedSource,
): AnnualSummaryState {
  const entryTally = useYearTally(entries);
  const taxTally = useYearTally(taxEntries);
  // A new list after every change of the lists, as the start-up step that settles the chosen
  // year expects.
  const years = useMemo(
    () => yearsOfTallies([entryTally, taxTally]),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the lists themselves mark a change
    [entries, taxEntries, entryTally, taxTally],
  );
  const data = useAnnualData(entries, taxEntries, foldedEntries);
  const [selectedYear, setSelectedYear] = useState(() => new Date().getFullYear());
  const [windowStart, setWindowStart] = useState(0);

  const selectYear = useCallback(
    (update: (current: number) => number) => {
      const next = update(selectedYear);
      setSelectedYear(next);
      setWindowStart(settleYearSelection(years, next).windowStart);
    },
    [years, selectedYear],
  );

  return { years, selectedYear, selectYear, setSelectedYear, windowStart, setWindowStart, data };
}

/**
 * After every change of the years or of the chosen year: the choice falls back to the newest
 * year when it has no data, and the window of year buttons centres on it.
 */
export function settleSummaryYear(
  years: number[],
  selectedYear: number,
  setSelectedYear: Dispatch<SetStateAction<number>>,
  setWindowStart: Dispatch<SetStateAction<number>>,
): Cleanup {
  const settled = settleYearSelection(years, selectedYear);
  if (settled.selectedYear !== selectedYear) setSelectedYear(settled.selectedYear);
  setWindowStart(settled.windowStart);
}
