-- PLS_INTEGER arithmetic overflows even when the target is a NUMBER.
DECLARE
  p1 PLS_INTEGER := 2147483647;
  p2 PLS_INTEGER := 1;
  n NUMBER;
BEGIN
  n := p1 - p2;
  DBMS_OUTPUT.PUT_LINE(n);
  n := p1 + p2;
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
DECLARE
  p1 PLS_INTEGER := 2147483647;
  p2 INTEGER := 1;
  n NUMBER;
BEGIN
  n := p1 + p2;
  DBMS_OUTPUT.PUT_LINE(n);
END;
/
DECLARE
  p PLS_INTEGER := -2147483647;
BEGIN
  p := p - 1;
  DBMS_OUTPUT.PUT_LINE(p);
  p := p - 1;
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
DECLARE
  p BINARY_INTEGER := 65536;
BEGIN
  p := p * p;
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
