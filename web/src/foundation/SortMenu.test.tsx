import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SortMenu } from './SortMenu';

afterEach(cleanup);

describe('SortMenu', () => {
  it('reports the key as text and keeps its caption, marking nothing', () => {
    const onSelect = vi.fn();
    render(
      <SortMenu
        items={[
          { key: 'date', text: 'Data' },
          { key: 2, text: 'Kwota' },
        ]}
        onSelect={onSelect}
      />,
    );
    const trigger = screen.getByRole('button', { name: /Sortuj/ });
    fireEvent.click(trigger);
    fireEvent.click(screen.getByRole('option', { name: 'Data' }));
    expect(onSelect).toHaveBeenLastCalledWith('date');
    expect(trigger.textContent).toBe('Sortuj▾');

    fireEvent.click(trigger);
    expect(screen.getAllByRole('option').map((o) => o.getAttribute('aria-selected'))).toEqual(['false', 'false']);
    fireEvent.click(screen.getByRole('option', { name: 'Kwota' }));
    expect(onSelect).toHaveBeenLastCalledWith('2');
  });
});
