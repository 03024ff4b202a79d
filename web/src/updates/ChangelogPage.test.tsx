import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { ChangelogPage } from './ChangelogPage';

describe('ChangelogPage', () => {
  it('draws five version cards with code date lines and strong marked text, never markup from the text', () => {
    const { container } = render(<ChangelogPage />);
    const cards = [...container.querySelectorAll('article.card')];
    expect(cards.map((card) => card.querySelector('h1')?.textContent)).toEqual(['1.6.7', '1.6.6', '1.6.5', '1.6.4', '1.6.3']);
    expect(cards[0].querySelector('code')?.textContent).toBe('Data aktualizacji: 02.11.2026');
    expect(cards[0].querySelector('h2')?.textContent).toBe('Wprowadzone zmiany:');
    const strong = [...container.querySelectorAll('strong')].map((s) => s.textContent);
    expect(strong).toContain('Tagi');
    expect(strong).toContain('"Budżety"');
    expect(cards[4].querySelectorAll('li')).toHaveLength(12);
  });
});
