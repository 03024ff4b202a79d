// The drawn icon for a tag: the tag model names the icon, this maps the name to the
// lucide component so every picker draws the same picture.
import {
  Briefcase,
  Car,
  Ellipsis,
  Film,
  Gift,
  GraduationCap,
  Hash,
  HeartPulse,
  House,
  Plane,
  PawPrint,
  Receipt,
  Repeat,
  RotateCcw,
  ShoppingBag,
  TrendingUp,
  Users,
  Utensils,
  Wallet,
  type LucideIcon,
} from 'lucide-react';
import { tagIcon, type TagIconName } from './tagModel';

const ICONS: Readonly<Record<TagIconName, LucideIcon>> = {
  house: House,
  utensils: Utensils,
  car: Car,
  film: Film,
  'shopping-bag': ShoppingBag,
  'heart-pulse': HeartPulse,
  briefcase: Briefcase,
  users: Users,
  plane: Plane,
  'graduation-cap': GraduationCap,
  'paw-print': PawPrint,
  gift: Gift,
  repeat: Repeat,
  wallet: Wallet,
  'trending-up': TrendingUp,
  'rotate-ccw': RotateCcw,
  ellipsis: Ellipsis,
  receipt: Receipt,
  hash: Hash,
};

export function iconComponent(name: TagIconName): LucideIcon {
  return ICONS[name] ?? Hash;
}

/** The lucide component of a tag name; tags that are not built in draw `Hash`. */
export function tagIconComponent(tagName: string): LucideIcon {
  return iconComponent(tagIcon(tagName));
}
