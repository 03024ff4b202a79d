import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { EntryForm, type EntryFormProps } from './EntryForm';
import type { EntryFormState } from './useDashboardView';

const FORM: EntryFormState = { amountText: '', seriesText: '', seriesMode: false, desc: '', date: '2025-03-01', tags: [] };

// The form's own drawing shows in its tag picker, which each drawing hands a new callback.
const tagPickerDraws = vi.hoisted(() => ({ count: 0 }));
vi.mock('../tags/TagMultiSelect', () => ({
  TagMultiSelect: () => {
    tagPickerDraws.count += 1;
    return null;
  },
}));

function Transfer({ accountCount }: { accountCount: number }) {
  return accountCount < 2 ? null : <button type="button">Przelej między budżetami</button>;
}

function props(change: Partial<EntryFormProps> = {}): EntryFormProps {
  return {
    form: FORM,
    updateForm: vi.fn(),
    addEntry: vi.fn(),
    quickAdd: vi.fn(),
    editPreset: vi.fn(),
    tags: [],
    transferButton: <Transfer accountCount={1} />,
    ...change,
  };
}

afterEach(() => {
  cleanup();
  tagPickerDraws.count = 0;
});

describe('the entry form between changes of the application', () => {
  it('shows and calls what it is given anew, however little changed', () => {
    const first = props();
    const { rerender } = render(<EntryForm {...first} />);
    const amount = () => screen.getByLabelText<HTMLInputElement>('Kwota transakcji');

    rerender(<EntryForm {...first} form={{ ...FORM, amountText: '12' }} />);
    expect(amount().value).toBe('12');

    const addEntry = vi.fn();
    rerender(<EntryForm {...first} addEntry={addEntry} />);
    fireEvent.click(screen.getByText('Dodaj wydatek'));
    expect(addEntry).toHaveBeenCalledWith('expense');
    expect(first.addEntry).not.toHaveBeenCalled();

    rerender(<EntryForm {...first} transferButton={<Transfer accountCount={2} />} />);
    expect(screen.getByText('Przelej między budżetami')).toBeTruthy();

    const onAddToGoal = vi.fn();
    rerender(<EntryForm {...first} onAddToGoal={onAddToGoal} />);
    fireEvent.click(screen.getByText('Dodaj do celu'));
    expect(onAddToGoal).toHaveBeenCalledTimes(1);
  });

  it('is not drawn again while every prop is the same', () => {
    const first = props();
    const { rerender } = render(<EntryForm {...first} />);
    const draws = tagPickerDraws.count;
    rerender(<EntryForm {...first} />);
    rerender(<EntryForm {...{ ...first }} />);
    expect(tagPickerDraws.count).toBe(draws);
    rerender(<EntryForm {...first} tags={[{ name: 'Kawa', color: '#aabbcc' }]} />);
    expect(tagPickerDraws.count).toBe(draws + 1);
  });
});
