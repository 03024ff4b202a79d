import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { TagSelect } from './TagSelect';

afterEach(cleanup);

const tags = [
  { name: 'Jedzenie', color: '#ff0000' },
  { name: 'Moja', color: '#00ff00' },
];

describe('TagSelect', () => {
  it('offers "Bez kategorii" first; choosing it reports the empty text', () => {
    const onChange = vi.fn();
    render(<TagSelect tags={tags} value="Moja" onChange={onChange} />);
    const trigger = screen.getByRole('button', { name: /Moja/ });
    fireEvent.click(trigger);
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['Bez kategorii', 'Jedzenie', 'Moja']);
    fireEvent.click(screen.getByRole('option', { name: 'Bez kategorii' }));
    expect(onChange).toHaveBeenCalledWith('');
  });

  it('shows "Wybierz kategorię" for an empty value and each tag with its colour and icon', () => {
    const onChange = vi.fn();
    render(<TagSelect tags={tags} value="" onChange={onChange} className="w-full" />);
    const trigger = screen.getByRole('button', { name: /Wybierz kategorię/ });
    expect(trigger.parentElement!.className).toContain('w-full');
    fireEvent.click(trigger);
    expect(screen.getByRole('listbox').className).toContain('min-w-full');
    const food = screen.getByRole('option', { name: 'Jedzenie' });
    expect(food.querySelector('svg')).not.toBeNull();
    expect(food.querySelector<HTMLElement>('.dropdown-dot')!.style.background).toBe('rgb(255, 0, 0)');
    fireEvent.click(food);
    expect(onChange).toHaveBeenCalledWith('Jedzenie');
  });
});
