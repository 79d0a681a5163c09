-- NUMBER(p,s) rounds to s decimals (half away from zero) on assignment.
DECLARE
  a NUMBER(5,2);
  b NUMBER(3);
  c NUMBER(5,-2);
  i INTEGER;
BEGIN
  a := 123.456;
  DBMS_OUTPUT.PUT_LINE(a);
  a := -1.005;
  DBMS_OUTPUT.PUT_LINE(a);
  a := 999.994;
  DBMS_OUTPUT.PUT_LINE(a);
  b := 12.5;
  DBMS_OUTPUT.PUT_LINE(b);
  b := -12.5;
  DBMS_OUTPUT.PUT_LINE(b);
  b := 999.4;
  DBMS_OUTPUT.PUT_LINE(b);
  c := 12345;
  DBMS_OUTPUT.PUT_LINE(c);
  i := 3.7;
  DBMS_OUTPUT.PUT_LINE(i);
  i := -3.7;
  DBMS_OUTPUT.PUT_LINE(i);
  a := 999.995;
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
DECLARE
  b NUMBER(3) := 1000;
BEGIN
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
