// The tax view's form and history state. The application component holds it, so it survives
// switching views and months and starts afresh only when that component mounts.
import { useState, type Dispatch, type SetStateAction } from 'react';
import { todayIso } from '../foundation/dates';
import type { TaxForm } from './taxedIncome';
import type { TaxSortKey, TaxTypeFilter } from './taxViewRules';

export interface TaxHistoryState {
  sort: TaxSortKey;
  query: string;
  type: TaxTypeFilter;
}

export interface TaxViewState {
  form: TaxForm;
  setForm: Dispatch<SetStateAction<TaxForm>>;
  history: TaxHistoryState;
  setHistory: Dispatch<SetStateAction<TaxHistoryState>>;
}

export function initialTaxForm(today: string = todayIso()): TaxForm {
  return { amountText: '', rateText: '23', desc: '', date: today, tags: [] };
}

export const INITIAL_TAX_HISTORY: TaxHistoryState = { sort: 'date', query: '', type: 'all' };

/** The form and history state of the tax view; it declares no effects. */
export function useTaxViewState(): TaxViewState {
  const [form, setForm] = useState<TaxForm>(() => initialTaxForm());
  const [history, setHistory] = useState<TaxHistoryState>(INITIAL_TAX_HISTORY);
  return { form, setForm, history, setHistory };
}
