-- Integer arithmetic and comparisons of every operand shape (variable, constant, expression)
-- at the PLS_INTEGER limits, with NULL operands, and failing inside loops.
DECLARE
  big PLS_INTEGER := 2147483647;
  low PLS_INTEGER := -2147483647 - 1;
  one PLS_INTEGER := 1;
  zero PLS_INTEGER := 0;
  nothing PLS_INTEGER;
  s PLS_INTEGER;
BEGIN
  s := big - one;
  DBMS_OUTPUT.PUT_LINE('var-var ' || s);
  s := low + 1;
  DBMS_OUTPUT.PUT_LINE('var-const ' || s);
  s := (big - 1) + one;
  DBMS_OUTPUT.PUT_LINE('expr-var ' || s);
  s := (low + 1) - 1;
  DBMS_OUTPUT.PUT_LINE('expr-const ' || s);
  s := (big - 1) - (big - 2);
  DBMS_OUTPUT.PUT_LINE('expr-expr ' || s);
  s := 46340 * 46340;
  DBMS_OUTPUT.PUT_LINE('square ' || s);
  DBMS_OUTPUT.PUT_LINE('mod zero ' || MOD(big, zero) || ' ' || MOD(big, 0));
  DBMS_OUTPUT.PUT_LINE('mod minus one ' || MOD(low, -one) || ' ' || MOD(low, -1));
  DBMS_OUTPUT.PUT_LINE('mod sign ' || MOD(-7, 3) || ' ' || MOD(7, -3));
  s := nothing + 1;
  DBMS_OUTPUT.PUT_LINE('null+const [' || s || ']');
  s := 5;
  s := s + nothing;
  DBMS_OUTPUT.PUT_LINE('var+null [' || s || ']');
  s := MOD(nothing, 3);
  DBMS_OUTPUT.PUT_LINE('mod null [' || s || ']');
  IF nothing = 0 THEN
    DBMS_OUTPUT.PUT_LINE('null = 0');
  ELSIF NOT (nothing <> 0) THEN
    DBMS_OUTPUT.PUT_LINE('not (null <> 0)');
  ELSIF MOD(nothing, 3) < 1 OR big < nothing THEN
    DBMS_OUTPUT.PUT_LINE('null < x');
  ELSE
    DBMS_OUTPUT.PUT_LINE('null compares as unknown');
  END IF;
  IF big > low AND low < zero AND zero <= 0 AND big >= big - 1 AND one <> zero AND 1 = one THEN
    DBMS_OUTPUT.PUT_LINE('comparisons hold');
  END IF;
END;
/
-- Each overflow leaves the variable as it was, and a handler in the loop lets it go on.
DECLARE
  s PLS_INTEGER := 1;
  n PLS_INTEGER := 0;
BEGIN
  FOR i IN 1 .. 4 LOOP
    BEGIN
      s := s * 100000;
      DBMS_OUTPUT.PUT_LINE(i || ': ' || s);
    EXCEPTION
      WHEN OTHERS THEN
        DBMS_OUTPUT.PUT_LINE(i || ': ' || SQLERRM || ', still ' || s);
        s := 1;
    END;
  END LOOP;
  s := 2147483640;
  FOR i IN 1 .. 10 LOOP
    IF MOD(i, 3) = 0 THEN
      s := s + i;
    ELSE
      s := s + 1;
    END IF;
    n := n + 1;
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('not reached');
EXCEPTION
  WHEN OTHERS THEN
    DBMS_OUTPUT.PUT_LINE(SQLERRM || ' after ' || n || ' passes, s = ' || s);
END;
/
-- An overflow nobody handles names the line of the assignment.
DECLARE
  s PLS_INTEGER := -2147483640;
BEGIN
  FOR i IN 1 .. 10 LOOP
    s := s - i;
  END LOOP;
END;
/
DECLARE
  s PLS_INTEGER := 2;
BEGIN
  WHILE s > 0 LOOP
    s := s * 2;
  END LOOP;
END;
/
DECLARE
  s PLS_INTEGER := -2147483647 - 1;
BEGIN
  s := s * -1;
END;
/
