import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { GoalPicker } from './GoalPicker';

afterEach(cleanup);

describe('GoalPicker', () => {
  it('without goals shows only the hint and "Anuluj"', () => {
    const onCancel = vi.fn();
    render(<GoalPicker goals={[]} onPick={vi.fn()} onCancel={onCancel} />);
    expect(screen.getByText('Brak celów. Przejdź do zakładki "Cele" aby dodać nowy cel.')).toBeTruthy();
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Anuluj']);
    fireEvent.click(screen.getByRole('button', { name: 'Anuluj' }));
    expect(onCancel).toHaveBeenCalledOnce();
  });

  it('lists the goals in stored order with their amounts, marks reached ones and picks on click', () => {
    const onPick = vi.fn();
    const base = { deadline: '2026-12-31', createdAt: '2026-01-01', color: '#10B981' };
    render(
      <GoalPicker
        goals={[
          { id: 2, name: 'Dom', targetAmount: 500, currentAmount: 500, ...base },
          { id: 1, name: 'Auto', targetAmount: 1000, currentAmount: 12.5, ...base },
        ]}
        onPick={onPick}
        onCancel={vi.fn()}
      />,
    );
    const items = screen.getAllByRole('button').slice(0, 2);
    expect(items.map((b) => b.textContent)).toEqual([
      'Dom✓ Zrealizowany500.00 zł / 500.00 zł',
      'Auto12.50 zł / 1000.00 zł',
    ]);
    fireEvent.click(items[1]);
    expect(onPick).toHaveBeenCalledWith(1);
  });

  it('starts on "Anuluj", so a held Enter books nothing, and gives the focus back when it closes', async () => {
    const opener = document.createElement('button');
    document.body.append(opener);
    opener.focus();
    const base = { deadline: '2026-12-31', createdAt: '2026-01-01', color: '#10B981' };
    const { unmount } = render(
      <GoalPicker goals={[{ id: 1, name: 'Auto', targetAmount: 1000, currentAmount: 0, ...base }]} onPick={vi.fn()} onCancel={vi.fn()} />,
    );
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Anuluj' }));
    unmount();
    // Given back once the change that closed it is over.
    await Promise.resolve();
    expect(document.activeElement).toBe(opener);
    opener.remove();
  });
});
