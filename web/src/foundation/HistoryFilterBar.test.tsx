import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { HistoryFilterBar } from './HistoryFilterBar';

afterEach(cleanup);

const typeOptions = [
  { value: 'all', label: 'Wszystkie' },
  { value: 'income', label: 'Przychody' },
  { value: 'expense', label: 'Wydatki' },
];

describe('HistoryFilterBar', () => {
  it('search only: no type menu, default placeholder and the count', () => {
    const onQueryChange = vi.fn();
    const { container } = render(<HistoryFilterBar query="ab" onQueryChange={onQueryChange} resultCount={0} />);
    const bar = container.firstElementChild!;
    expect(bar.className).toBe('history-filter-bar search-only');
    expect(container.querySelector('.history-type-dropdown')).toBeNull();
    const search = screen.getByRole('searchbox', { name: 'Szukaj po opisie lub dacie' }) as HTMLInputElement;
    expect(search.placeholder).toBe('Szukaj po opisie lub dacie');
    expect(search.value).toBe('ab');
    fireEvent.change(search, { target: { value: 'abc' } });
    expect(onQueryChange).toHaveBeenCalledWith('abc');
    expect(container.querySelector('.history-result-count')!.textContent).toBe('Wyniki: 0');
  });

  it('options alone without a handler still give no type menu', () => {
    const { container } = render(
      <HistoryFilterBar query="" onQueryChange={() => {}} resultCount={3} typeOptions={typeOptions} />,
    );
    expect(container.firstElementChild!.className).toBe('history-filter-bar search-only');
  });

  it('with a type filter shows the chosen type and reports a new one', () => {
    const onTypeChange = vi.fn();
    const { container } = render(
      <HistoryFilterBar
        query=""
        onQueryChange={() => {}}
        resultCount={12}
        queryPlaceholder="Szukaj pozycji"
        type="income"
        typeOptions={typeOptions}
        onTypeChange={onTypeChange}
      />,
    );
    expect(container.firstElementChild!.className).toBe('history-filter-bar has-type-filter');
    expect(screen.getByRole('searchbox', { name: 'Szukaj pozycji' })).toBeTruthy();
    const menu = screen.getByRole('button', { name: 'Filtruj typ wpisu' });
    expect(menu.textContent).toBe('Przychody▾');
    fireEvent.click(menu);
    fireEvent.click(screen.getByRole('option', { name: 'Wydatki' }));
    expect(onTypeChange).toHaveBeenCalledWith('expense');
    expect(container.querySelector('.history-result-count')!.textContent).toBe('Wyniki: 12');
  });
});
