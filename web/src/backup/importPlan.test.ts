import { describe, expect, it } from 'vitest';
import {
  INVALID_SINGLE_FILE_MESSAGE,
  planSingleBudgetImport,
  planSingleBudgetRestore,
  singleImportedMessage,
  type PlanContext,
  type RecurringCatchUp,
} from './importPlan';

const booked = { id: 99, amount: 1500, desc: 'Czynsz', date: '2026-02-10', type: 'expense' as const, tags: [] };

function context(recurring?: Partial<RecurringCatchUp>, storedGoals: unknown[] | null = null): PlanContext {
  return {
    currentTags: [],
    storedGoals,
    today: '2026-02-20',
    nowMs: 1_700_000_000_000,
    recurring: {
      catchUp: (items) => ({ items, booked: [booked] }),
      rollForward: (items) => items.map((i) => ({ ...(i as object), rolled: true })),
      ...recurring,
    },
  };
}

const fullDoc = {
  txs: [{ id: 1, amount: 10, desc: 'Cel: Dom', date: '2026-02-01' }],
  taxTxs: [],
  descCustomPresets: ['Paliwo'],
  categories: [{ name: 'Auto', id: 1, initialAmount: 0 }],
  goals: [{ id: 7, name: 'Dom' }],
  goalCustomColors: [{ value: 'red' }],
  tagCustomColors: [{ value: '#ABCDEF' }],
  recurringExpenses: [{ id: 3, name: 'Czynsz', amount: 1500 }],
};

describe('planning a one-budget import', () => {
  it.each([null, {}, { txs: [] }, { txs: {}, taxTxs: [] }, [1]])('refuses %j with the message for a file without lists', (doc) => {
    expect(planSingleBudgetImport(doc, context())).toEqual({ ok: false, message: INVALID_SINGLE_FILE_MESSAGE });
  });

  it('writes every section once, links goals, books recurring entries first and announces in order', () => {
    const result = planSingleBudgetImport(fullDoc, context());
    if (!result.ok) throw new Error(result.message);
    const { plan } = result;
    expect(plan.writes.map(([k]) => k)).toEqual([
      'kstv.txs', 'kstv.tax.txs', 'desc_custom_presets', 'kstv.categories', 'kstv.goals',
      'kstv.goal_custom_colors', 'kstv.tag_custom_colors', 'kstv.recurring_expenses',
    ]);
    const stored = Object.fromEntries(plan.writes.map(([k, v]) => [k, JSON.parse(v)]));
    expect(stored['kstv.txs'].map((e: { id: number }) => e.id)).toEqual([99, 1]);
    expect(stored['kstv.txs'][1].linkedGoalId).toBe(7);
    expect(stored['kstv.recurring_expenses'][0].rolled).toBe(true);
    expect(plan.txs).toEqual(stored['kstv.txs']);
    expect(plan.events.map((e) => e.name)).toEqual([
      'goals_sync', 'budget_sync', 'desc_presets_sync', 'categories_sync', 'goals_sync', 'budget_sync',
      'goal_custom_colors_sync', 'tag_custom_colors_sync', 'recurring_expenses_imported',
    ]);
  });

  it('an empty goal list is stored and announced once; entries link to the stored goals then', () => {
    const result = planSingleBudgetImport({ txs: [{ id: 1, desc: 'Cel: Rower' }], taxTxs: [], goals: [] }, context({}, [{ id: 4, name: 'Rower' }]));
    if (!result.ok) throw new Error(result.message);
    expect(result.plan.events.map((e) => e.name)).toEqual(['budget_sync', 'goals_sync', 'budget_sync']);
    expect(result.plan.writes.find(([k]) => k === 'kstv.goals')?.[1]).toBe('[]');
    expect(result.plan.txs[0].linkedGoalId).toBe(4);
  });

  it('a failing recurring catch-up abandons only that step', () => {
    const result = planSingleBudgetImport(fullDoc, context({ catchUp: () => { throw new Error('x'); } }));
    if (!result.ok) throw new Error(result.message);
    expect(result.plan.writes.map(([k]) => k)).not.toContain('kstv.recurring_expenses');
    expect(result.plan.txs.map((e) => e.id)).toEqual([1]);
  });

  it('counts unreadable figures for the closing note', () => {
    const result = planSingleBudgetImport({ txs: [{ id: 1, amount: 'abc' }], taxTxs: [{ id: 2, gross: null }] }, context());
    expect(result.ok && result.plan.unreadableFigures).toBe(2);
    expect(singleImportedMessage(0)).toBe('Dane zaimportowane.');
    expect(singleImportedMessage(2)).toContain(': 2.');
  });
});

describe('planning a restore of an older one-budget point', () => {
  it('writes the sections, then entries and tax entries, without the import-only steps', () => {
    const result = planSingleBudgetRestore({ ...fullDoc, goals: [{ id: 7, name: 'Dom' }] }, context());
    if (!result.ok) throw new Error(result.message);
    const { plan } = result;
    expect(plan.writes.map(([k]) => k)).toEqual([
      'desc_custom_presets', 'kstv.goal_custom_colors', 'kstv.tag_custom_colors', 'kstv.goals', 'kstv.categories',
      'kstv.recurring_expenses', 'kstv.txs', 'kstv.tax.txs',
    ]);
    expect(plan.goals).toEqual([]); // a goal without a deadline does not survive a restore
    expect(plan.txs[1].linkedGoalId).toBeUndefined(); // no goal linking
    expect(plan.events.map((e) => e.name)).toEqual([
      'desc_presets_sync', 'goal_custom_colors_sync', 'tag_custom_colors_sync', 'goals_sync', 'categories_sync',
      'recurring_expenses_imported',
    ]);
  });

  it('legacy single tags become tag lists and join the tag list', () => {
    const result = planSingleBudgetRestore({ txs: [{ id: 1, tag: ' Auto ' }], taxTxs: [] }, context());
    if (!result.ok) throw new Error(result.message);
    expect(result.plan.txs[0].tags).toEqual(['Auto']);
    expect(result.plan.tags?.at(-1)?.name).toBe('Auto');
    expect(result.plan.writes[0][0]).toBe('kstv.tags');
  });
});

describe('recurring items brought up to date with their own rules', () => {
  it('on the 20th, an item of the 10th last booked two months ago books both missed months and is due next month', async () => {
    const { recurringCatchUp } = await import('./backupService');
    const doc = {
      txs: [],
      taxTxs: [],
      recurringExpenses: [
        { id: 5, name: 'Czynsz', amount: 1500, type: 'expense', dayOfMonth: 10, lastAddedDate: '2026-01-10', nextDueDate: '2026-02-10', createdAt: '2025-12-01' },
      ],
    };
    const result = planSingleBudgetImport(doc, { ...context(), recurring: recurringCatchUp, today: '2026-03-20' });
    if (!result.ok) throw new Error(result.message);
    expect(result.plan.txs.map((e) => [e.date, e.linkedRecurringExpenseId])).toEqual([
      ['2026-02-10', 5],
      ['2026-03-10', 5],
    ]);
    const items = JSON.parse(result.plan.writes.find(([k]) => k === 'kstv.recurring_expenses')![1]);
    expect(items[0].nextDueDate).toBe('2026-04-10');
  });
});
