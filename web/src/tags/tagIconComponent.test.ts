import { describe, expect, it } from 'vitest';
import { Hash, House, Wallet } from 'lucide-react';
import { tagIconComponent } from './tagIconComponent';

describe('tagIconComponent', () => {
  it.each([
    ['Dom', House],
    ['wynagrodzenie', Wallet],
    ['Moja własna', Hash],
  ])('%s', (name, icon) => {
    expect(tagIconComponent(name)).toBe(icon);
  });
});
