import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { TagChips } from './TagChips';
import { DEFAULT_TAGS } from './tagModel';
import { TagMultiSelect } from './TagMultiSelect';
import { type Tag } from '../foundation/records';

afterEach(cleanup);

const tags: Tag[] = [...DEFAULT_TAGS, { name: 'Kawa', color: '#3b82f6' }];

function Picker({ initial, onValue }: { initial: string[]; onValue?: (v: string[]) => void }) {
  const [value, setValue] = useState(initial);
  return (
    <TagMultiSelect
      tags={tags}
      value={value}
      onChange={(next) => {
        setValue(next);
        onValue?.(next);
      }}
    />
  );
}

const trigger = () => screen.getByRole('button', { name: 'Wybierz kategorię' });

describe('TagMultiSelect', () => {
  it.each([
    [[], 'Wybierz kategorię'],
    [['dom'], 'Dom'],
    [['Dom', 'kawa'], '2 wybrane'],
    [['Zdrowie'], 'Wybierz kategorię'],
  ])('value %j shows %j', (value, caption) => {
    render(<Picker initial={value} />);
    expect(trigger().textContent).toBe(`${caption}▾`);
  });

  it('toggles names under Polish lower-casing, keeps unknown names, stays open and closes on Escape', () => {
    const seen: string[][] = [];
    render(<Picker initial={['dom', 'Zdrowie']} onValue={(v) => seen.push(v)} />);
    fireEvent.click(trigger());
    expect(trigger().getAttribute('aria-expanded')).toBe('true');
    fireEvent.click(screen.getByRole('option', { name: /Dom/ }));
    fireEvent.click(screen.getByRole('option', { name: /Dom/ }));
    fireEvent.click(screen.getByRole('option', { name: /Kawa/ }));
    expect(seen).toEqual([['Zdrowie'], ['Zdrowie', 'Dom'], ['Zdrowie', 'Dom', 'Kawa']]);
    expect(screen.getByRole('option', { name: /Kawa/ }).getAttribute('aria-selected')).toBe('true');
    fireEvent.click(screen.getByRole('button', { name: 'Wyczyść tagi' }));
    expect(seen.at(-1)).toEqual([]);
    expect(screen.getByRole('listbox')).toBeTruthy();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('listbox')).toBeNull();
  });

  it('gives the focus back to its button when Escape closes the menu from an option', () => {
    render(<Picker initial={[]} />);
    fireEvent.click(trigger());
    const option = screen.getByRole('option', { name: /Kawa/ });
    option.focus();
    fireEvent.keyDown(option, { key: 'Escape' });
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(document.activeElement).toBe(trigger());
  });
});

describe('TagChips', () => {
  it('colours known names from the list, others with the accent, and marks filtered chips', () => {
    const onClick = vi.fn();
    render(<TagChips names={['dom', 'Zdrowie', 'Kawa']} tags={tags} onClick={onClick} filteredTags={['kawa']} />);
    const [dom, health, kawa] = screen.getAllByRole('button');
    expect(dom.textContent).toBe('dom');
    expect(dom.style.getPropertyValue('--tag-color')).toBe('#df4949');
    expect(health.style.getPropertyValue('--tag-color')).toBe('var(--accent)');
    expect(kawa.className).toBe('transaction-tag transaction-tag-button is-filtered');
    expect(kawa.getAttribute('aria-pressed')).toBe('true');
    expect(kawa.title).toBe('Filtruj po tagu: Kawa');
    fireEvent.click(dom);
    expect(onClick).toHaveBeenCalledWith('dom');
  });

  it('draws plain chips without a click action, and nothing for no names', () => {
    const { container, rerender } = render(<TagChips names={['Dom']} tags={tags} />);
    expect(container.innerHTML).toMatch(/^<span class="transaction-tag"/);
    rerender(<TagChips names={[]} tags={tags} />);
    expect(container.innerHTML).toBe('');
  });
});
