CREATE OR REPLACE PROCEDURE greet(p_name IN VARCHAR2, p_greeting IN VARCHAR2 DEFAULT 'Hello') IS
BEGIN
  DBMS_OUTPUT.PUT_LINE(p_greeting || ', ' || p_name || '!');
END greet;
/
CREATE OR REPLACE FUNCTION area(w NUMBER, h NUMBER) RETURN NUMBER IS
BEGIN
  RETURN w * h;
END;
/
BEGIN
  greet('World');
  greet(p_greeting => 'Hi', p_name => 'SCOTT');
  scott.greet('qualified');
  DBMS_OUTPUT.PUT_LINE(area(3, 4) + scott.area(1, 0.5));
END;
/
CREATE OR REPLACE FUNCTION area(w NUMBER, h NUMBER) RETURN NUMBER IS
BEGIN
  RETURN w * h / 2;
END;
/
BEGIN
  DBMS_OUTPUT.PUT_LINE('replaced: ' || area(3, 4));
END;
/
