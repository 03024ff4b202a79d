import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { EntryForm, type EntryFormProps } from './EntryForm';
import type { EntryFormState } from './useDashboardView';

const FORM: EntryFormState = { amountText: '', seriesText: '', seriesMode: false, desc: '', date: '2025-03-01', tags: [] };

let transferDraws = 0;
function Transfer({ accountCount }: { accountCount: number }) {
  transferDraws += 1;
  return accountCount < 2 ? null : <button type="button">Przelej między budżetami</button>;
}

function props(change: Partial<EntryFormProps['dashboard']> = {}, rest: Partial<EntryFormProps> = {}): EntryFormProps {
  return {
    dashboard: { form: FORM, updateForm: vi.fn(), addEntry: vi.fn(), quickAdd: vi.fn(), editPreset: vi.fn(), ...change },
    tags: [],
    transferButton: <Transfer accountCount={1} />,
    ...rest,
  };
}

afterEach(() => {
  cleanup();
  transferDraws = 0;
});

describe('the entry form between changes of the application', () => {
  it('shows and calls what it is given anew, however little changed', () => {
    const first = props();
    const { rerender } = render(<EntryForm {...first} />);
    const amount = () => screen.getByLabelText<HTMLInputElement>('Kwota transakcji');

    rerender(<EntryForm {...first} dashboard={{ ...first.dashboard, form: { ...FORM, amountText: '12' } }} />);
    expect(amount().value).toBe('12');

    const addEntry = vi.fn();
    rerender(<EntryForm {...first} dashboard={{ ...first.dashboard, addEntry }} />);
    fireEvent.click(screen.getByText('Dodaj wydatek'));
    expect(addEntry).toHaveBeenCalledWith('expense');
    expect(first.dashboard.addEntry).not.toHaveBeenCalled();

    rerender(<EntryForm {...first} transferButton={<Transfer accountCount={2} />} />);
    expect(screen.getByText('Przelej między budżetami')).toBeTruthy();

    const onAddToGoal = vi.fn();
    rerender(<EntryForm {...first} onAddToGoal={onAddToGoal} />);
    fireEvent.click(screen.getByText('Dodaj do celu'));
    expect(onAddToGoal).toHaveBeenCalledTimes(1);
  });

  it('is not drawn again for the same values handed in a new object or a new element', () => {
    const first = props();
    const { rerender } = render(<EntryForm {...first} />);
    const draws = transferDraws;
    rerender(<EntryForm {...first} dashboard={{ ...first.dashboard }} transferButton={<Transfer accountCount={1} />} />);
    expect(transferDraws).toBe(draws);
  });
});
