// The application's start-up effects run in a fixed order, after the effects of its
// children; a rebuild runs all of them again.
import { act, cleanup, render } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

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

vi.mock('./pendingEffects', async (importOriginal) => recordAll(await importOriginal<Record<string, unknown>>()));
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

import { emitAppEvent } from '../foundation/events';
import { AccountScopedRoot } from './AccountScopedRoot';

const STARTUP_ORDER = [
  'DialogHost',
  'installErrorOverlay',
  'fadeOutPreloader',
  'closeAboutDialogOnOutsidePress',
  'applyTheme',
  'applyButtonStyle',
  'storeConfirmDelete',
  'storeNavHoverLabels',
  'installInputGuard',
  'runSilentUpdateCheck',
  'listenForBudgetSync',
  'storeTags',
  'listenForCategoriesSync',
  'bookDueRecurringItems',
  'listenForRecurringExpensesImported',
  'runRestorePointChecks',
  'normalizeLedgerEntries',
  'storeEntries',
  'storeTaxEntries',
  'scheduleOnChangeRestorePoint',
  'listenForGoalsSync',
  'trapEditDialogFocus',
  'windowYearButtons',
  'fallBackToNewestSummaryYear',
  'followReportPeriodMonth',
  'initReportPeriod',
];

describe('start-up effects', () => {
  beforeEach(() => {
    calls.length = 0;
    localStorage.clear();
  });
  afterEach(() => cleanup());

  it('run once each, in their fixed order, after the dialog host', () => {
    render(<AccountScopedRoot />);
    expect(calls).toEqual(STARTUP_ORDER);
    expect(STARTUP_ORDER.length - 1).toBe(25);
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
});
