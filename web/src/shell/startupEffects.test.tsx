// The application's start-up effects run in a fixed order, after the effects of its
// children; a rebuild runs all of them again.
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
vi.mock('react-chartjs-2', () => import('../foundation/chartDoubles'));

const calls = vi.hoisted(() => [] as string[]);

function recordAll<T extends Record<string, unknown>>(actual: T, names?: string[]): T {
  const wrapped: Record<string, unknown> = { ...actual };
  for (const name of names ?? Object.keys(actual)) {
    const original = actual[name];
    if (typeof original !== 'function') continue;
    wrapped[name] = (...args: unknown[]) => {
      calls.push(name);
      return (original as (...a: unknown[]) => unknown)(...args);
    };
  }
  return wrapped as T;
}

// Every subsystem's start-up work is recorded where it is defined.
vi.mock('../updates/startup', async (importOriginal) => recordAll(await importOriginal<Record<string, unknown>>()));
vi.mock('../recurring/startup', async (importOriginal) => recordAll(await importOriginal<Record<string, unknown>>()));
vi.mock('../backup/startup', async (importOriginal) => recordAll(await importOriginal<Record<string, unknown>>()));
vi.mock('../report/startup', async (importOriginal) => recordAll(await importOriginal<Record<string, unknown>>()));
vi.mock('../statistics/useAnnualSummaryState', async (importOriginal) =>
  recordAll(await importOriginal<Record<string, unknown>>(), ['settleSummaryYear']),
);
vi.mock('../foundation/writeGuard', async (importOriginal) =>
  recordAll(await importOriginal<Record<string, unknown>>(), ['alertRefusedWrites', 'announceLowDiskRoom']),
);
vi.mock('../ledger/editDialogFocus', async (importOriginal) =>
  recordAll(await importOriginal<Record<string, unknown>>(), ['trapEditDialogFocus']),
);
// The ledger's effects are steps of the same order; each mounted ledger gets recorded ones.
vi.mock('../ledger/useLedgerState', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../ledger/useLedgerState')>();
  const { useMemo } = await import('react');
  return {
    ...actual,
    useLedgerState: (...args: Parameters<typeof actual.useLedgerState>) => {
      const state = actual.useLedgerState(...args);
      const effects = useMemo(() => recordAll({ ...state.effects }), [state.effects]);
      return { ...state, effects };
    },
  };
});
// The application's goal list listens for goals_sync at its step.
vi.mock('../goals/useGoalList', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../goals/useGoalList')>();
  const { useMemo } = await import('react');
  return {
    ...actual,
    useGoalList: (...args: Parameters<typeof actual.useGoalList>) => {
      const list = actual.useGoalList(...args);
      const listenForGoalsSync = useMemo(
        () => recordAll({ listenForGoalsSync: list.listenForGoalsSync }).listenForGoalsSync,
        [list.listenForGoalsSync],
      );
      return { ...list, listenForGoalsSync };
    },
  };
});
vi.mock('./inputGuard', async (importOriginal) =>
  recordAll(await importOriginal<Record<string, unknown>>(), ['installInputGuard']),
);
vi.mock('./preloader', async (importOriginal) =>
  recordAll(await importOriginal<Record<string, unknown>>(), ['fadeOutPreloader']),
);
vi.mock('../settings/appearance', async (importOriginal) =>
  recordAll(await importOriginal<Record<string, unknown>>(), [
    'applyTheme',
    'applyButtonStyle',
    'storeConfirmDelete',
    'storeNavHoverLabels',
  ]),
);
vi.mock('../foundation/ErrorOverlay', async (importOriginal) =>
  recordAll(await importOriginal<Record<string, unknown>>(), ['installErrorOverlay']),
);
vi.mock('../foundation/DialogHost', () => ({
  DialogHost() {
    useEffect(() => {
      calls.push('DialogHost');
    }, []);
    return null;
  },
}));

import { todayIso } from '../foundation/dates';
import { emitAppEvent } from '../foundation/events';

const today = () => todayIso();
import { AccountScopedRoot } from './AccountScopedRoot';

// [step, what is recorded]; step 21 runs inside the entry edit dialog, which is mounted only
// while open, so it is not part of the mount pass.
const STEPS: [string, string][] = [
  ['children', 'DialogHost'],
  ['1', 'installErrorOverlay'],
  ['2', 'fadeOutPreloader'],
  ['3', 'closeAboutDialogOnOutsidePress'],
  ['4', 'applyTheme'],
  ['5', 'applyButtonStyle'],
  ['6', 'storeConfirmDelete'],
  ['7', 'storeNavHoverLabels'],
  ['8', 'installInputGuard'],
  ['9', 'runSilentUpdateCheck'],
  ['before the first ledger write', 'alertRefusedWrites'],
  ['a start on a disk without room', 'announceLowDiskRoom'],
  ['10', 'listenForBudgetSync'],
  ['11', 'storeTags'],
  ['12', 'listenForCategoriesSync'],
  ['13', 'bookDueRecurringItems'],
  ['14', 'listenForRecurringExpensesImported'],
  ['15', 'runRestorePointChecks'],
  ['16', 'normalizeLedgerEntries'],
  ['17', 'storeEntries'],
  ['18', 'storeTaxEntries'],
  ['19', 'scheduleOnChangeRestorePoint'],
  ['20', 'listenForGoalsSync'],
  ['after the ledger listeners', 'listenForReplacedLists'],
  ['21', 'trapEditDialogFocus'],
  ['22–23', 'settleSummaryYear'],
  ['24', 'followReportPeriodMonth'],
  ['25', 'initReportPeriod'],
];
const STARTUP_ORDER = STEPS.filter(([step]) => step !== '21').map(([, name]) => name);

describe('start-up effects', () => {
  beforeEach(() => {
    calls.length = 0;
    localStorage.clear();
  });
  afterEach(() => cleanup());

  it('run once each, in their fixed order, after the dialog host', () => {
    render(<AccountScopedRoot />);
    expect(calls).toEqual(STARTUP_ORDER);
    // Every one of the 25 numbered steps is named.
    const numbered = STEPS.flatMap(([step]) => {
      const range = /^(\d+)(?:–(\d+))?$/.exec(step);
      if (!range) return [];
      const from = Number(range[1]);
      const to = Number(range[2] ?? range[1]);
      return Array.from({ length: to - from + 1 }, (_, i) => from + i);
    });
    expect(numbered).toEqual(Array.from({ length: 25 }, (_, i) => i + 1));
  });

  it('run all again, in the same order, when all budgets are imported', () => {
    render(<AccountScopedRoot />);
    calls.length = 0;
    act(() => emitAppEvent('account_bundle_imported'));
    expect(calls).toEqual(STARTUP_ORDER);
  });

  it('run only the appearance effect whose value changed', async () => {
    const { getByRole } = render(<AccountScopedRoot />);
    act(() => getByRole('button', { name: 'Ustawienia' }).click());
    calls.length = 0;
    act(() => getByRole('button', { name: 'Fioletowy' }).click());
    expect(calls).toEqual(['applyTheme']);
    calls.length = 0;
    act(() => getByRole('button', { name: 'Pełny kolor' }).click());
    expect(calls).toEqual(['applyButtonStyle']);
  });

  it('run the edit dialog focus trap (step 21) when the dialog opens, and nothing else', () => {
    localStorage.setItem('kstv.txs', JSON.stringify([{ id: 1, amount: 5, desc: 'Zakupy', date: today(), type: 'expense' }]));
    const { getByRole } = render(<AccountScopedRoot />);
    calls.length = 0;
    act(() => getByRole('button', { name: 'Edytuj wpis Zakupy' }).click());
    expect(calls).toEqual(['trapEditDialogFocus']);
  });

  it('give a new entry to the steps that take the lists, in order, and to no others', () => {
    const { getByRole, getByPlaceholderText } = render(<AccountScopedRoot />);
    calls.length = 0;
    act(() => {
      fireEvent.change(getByRole('textbox', { name: 'Kwota transakcji' }), { target: { value: '12' } });
    });
    act(() => getByRole('button', { name: 'Dodaj wydatek' }).click());
    expect(getByPlaceholderText('Opis')).toBeTruthy();
    expect(calls).toEqual([
      'runRestorePointChecks',
      'normalizeLedgerEntries',
      'storeEntries',
      'scheduleOnChangeRestorePoint',
      'settleSummaryYear',
    ]);
  });
});
